/*
 * Runs a wrapped closure once: running consumes it, so a second Execute does nothing.
 */
#include "src/task/closure_task.h"

#include <utility>

ClosureTask::ClosureTask(base::OnceClosure closure)
    : closure_(std::move(closure)) {}

ClosureTask::~ClosureTask() = default;

void ClosureTask::Execute() {
  if (closure_)
    std::move(closure_).Run();
}
