/*
 * Reads three one-line firmware files from one folder; each fails on its own.
 */
#include "src/sysinfo/dmi_names.h"

#include "src/sysinfo/system_files.h"

DmiNames ReadDmiNames(const std::string& folder) {
  return {ReadSystemValue(folder + "/board_vendor"),
          ReadSystemValue(folder + "/board_name"),
          ReadSystemValue(folder + "/product_name")};
}
