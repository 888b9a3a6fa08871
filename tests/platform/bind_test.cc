/*
 * Exercises base::BindOnce and base::BindRepeating over a function, lambdas and member functions,
 * with leading arguments bound early and the rest handed to Run. The lifetime tests read an int
 * outside the ref-counted receiver, which its destructor increments, so the count can still be
 * read after the object is gone. A once callback is run through std::move and is spent by it,
 * while a repeating one can run again.
 */
#include "include/base/cef_bind.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "include/cef_base_ref_counted.h"

namespace {

class Counter : public CefBaseRefCounted {
 public:
  explicit Counter(int* destroyed) : destroyed_(destroyed) {}
  int Add(int a, int b) { return total_ += a + b; }
  int total() const { return total_; }

 private:
  // Private, so a Counter cannot live on the stack or be deleted by hand; it goes when its last
  // reference is released.
  ~Counter() override { ++*destroyed_; }
  int* destroyed_;
  int total_ = 0;
  IMPLEMENT_REFCOUNTING(Counter);
};

int Multiply(int a, int b) {
  return a * b;
}

TEST(BindTest, BindsFunctionsMethodsAndLambdasPartially) {
  auto f = base::BindOnce(&Multiply, 6);
  EXPECT_EQ(std::move(f).Run(7), 42);

  auto lambda = base::BindOnce(
      [](const std::string& a, int b) { return a + std::to_string(b); },
      std::string("n"));
  EXPECT_EQ(std::move(lambda).Run(5), "n5");

  int destroyed = 0;
  CefRefPtr<Counter> counter(new Counter(&destroyed));
  auto rep = base::BindRepeating(&Counter::Add, counter.get(), 1);
  // The bound 1 is the first argument and the receiver keeps its total between runs: 0 + 1 + 2 =
  // 3, then 3 + 1 + 2 = 6.
  EXPECT_EQ(rep.Run(2), 3);
  EXPECT_EQ(rep.Run(2), 6);
}

TEST(BindTest, BoundRefCountedReceiverLivesUntilCallbackGoes) {
  int destroyed = 0;
  base::OnceCallback<int(int, int)> cb;
  {
    CefRefPtr<Counter> counter(new Counter(&destroyed));
    cb = base::BindOnce(&Counter::Add, counter.get());
  }
  // The local CefRefPtr is gone here, so the reference held by the callback is what keeps the
  // receiver alive.
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(std::move(cb).Run(2, 3), 5);
  // Running consumes the callback and its reference.
  EXPECT_TRUE(cb.is_null());  // NOLINT(bugprone-use-after-move): the point
  EXPECT_EQ(destroyed, 1);

  {
    CefRefPtr<Counter> counter(new Counter(&destroyed));
    auto unrun = base::BindOnce(&Counter::Add, counter.get(), 1, 1);
    counter = nullptr;
    EXPECT_EQ(destroyed, 1);
  }
  EXPECT_EQ(destroyed, 2);  // destroyed with the callback that never ran
}

TEST(BindTest, MoveOnlyArgumentsAndUnretained) {
  auto take =
      base::BindOnce([](std::unique_ptr<int> p, int add) { return *p + add; },
                     std::make_unique<int>(40));
  EXPECT_EQ(std::move(take).Run(2), 42);

  int destroyed = 0;
  auto* raw = new Counter(&destroyed);
  // This reference belongs to the test. Unretained adds none, which is why HasOneRef holds while
  // the callback exists, and the Release below has to balance it.
  raw->AddRef();
  {
    auto cb = base::BindOnce(&Counter::Add, base::Unretained(raw), 1, 2);
    EXPECT_TRUE(raw->HasOneRef());
    std::move(cb).Run();
  }
  EXPECT_EQ(raw->total(), 3);
  raw->Release();
  EXPECT_EQ(destroyed, 1);
}

TEST(BindTest, RepeatingConvertsToOnce) {
  int calls = 0;
  auto rep = base::BindRepeating([](int* n) { ++*n; }, &calls);
  // Copies rep instead of consuming it, so rep can still run afterwards and both increment the
  // same int.
  base::OnceClosure once = rep;
  std::move(once).Run();
  rep.Run();
  EXPECT_EQ(calls, 2);
}

}  // namespace
