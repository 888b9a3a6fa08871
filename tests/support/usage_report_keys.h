// The keys of the two usage reports, in the order the statistics service
// reads them: what the report tests and the client tests expect.
#ifndef TESTS_SUPPORT_USAGE_REPORT_KEYS_H_
#define TESTS_SUPPORT_USAGE_REPORT_KEYS_H_

#include <string>
#include <vector>

namespace test_support {

inline const std::vector<std::string> kLoginReportKeys = {
    "partner_id",
    "client_type",
    "hostname",
    "time",
    "device_id",
    "pc_version",
    "sdk_version",
    "user_number",
    "info_type",
    "type",
    "os",
    "cpu",
    "ram",
    "play_index",
    "login_token",
    "product",
    "arch",
    "update_result",
    "sys_manufacturer",
    "hardware_manufacturer",
    "hardware_model_namer",
    "os_version",
    "os_name",
    "nb_processors",
    "gpu_name"};

inline const std::vector<std::string> kEnterRoomReportKeys = {
    "partner_id",
    "client_type",
    "hostname",
    "time",
    "device_id",
    "pc_version",
    "sdk_version",
    "user_number",
    "user_role",
    "info_type",
    "type",
    "os",
    "cpu",
    "ram",
    "play_index",
    "login_token",
    "product",
    "url",
    "arch",
    "sys_manufacturer",
    "hardware_manufacturer",
    "hardware_model_namer",
    "os_version",
    "os_name",
    "nb_processors",
    "gpu_name"};

}  // namespace test_support

#endif  // TESTS_SUPPORT_USAGE_REPORT_KEYS_H_
