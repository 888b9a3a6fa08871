// The Linux sources behind CefSysInfo: the parsers on fixture texts, the
// folder readers on fixture folders, the adapter list against the kernel's
// own table.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "src/sysinfo/cpu_names.h"
#include "src/sysinfo/dmi_names.h"
#include "src/sysinfo/net_adapters.h"
#include "src/sysinfo/os_release.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

TEST(OsReleaseTest, ReadsNameAndVersionOfEachForm) {
  struct Case {
    const char* text;
    const char* name;
    const char* version;
  } cases[] = {
      // Debian 12 as shipped.
      {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
       "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"
       "VERSION=\"12 (bookworm)\"\nID=debian\n",
       "Debian GNU/Linux", "12"},
      // Bare and single-quoted values, comments, blank lines, blanks.
      {"# a comment\n\nNAME=Fedora\n  VERSION_ID='40'  \n", "Fedora", "40"},
      // Escapes inside double quotes; the last of a repeated key counts.
      {"NAME=\"Old\"\nNAME=\"My \\\"Linux\\\" \\$1\"\nVERSION_ID=1.0\n",
       "My \"Linux\" $1", "1.0"},
      // A rolling release has no VERSION_ID; VERSION stands in, if any.
      {"NAME=\"Arch Linux\"\nBUILD_ID=rolling\n", "Arch Linux", ""},
      {"NAME=Gentoo\nVERSION=\"2.15\"\n", "Gentoo", "2.15"},
      // Without NAME the file's documented default.
      {"ID=minimal\nVERSION_ID=3\n", "Linux", "3"},
      {"", "Linux", ""},
      // Lines that are not assignments are skipped.
      {"garbage line\n=no key\nNAME=Ok\r\n", "Ok", ""},
  };
  for (const Case& c : cases) {
    const OsRelease release = ParseOsRelease(c.text);
    EXPECT_EQ(release.name, c.name) << c.text;
    EXPECT_EQ(release.version, c.version) << c.text;
  }
}

TEST(CpuinfoTest, TakesVendorAndModelNameOfEachKindOfProcessor) {
  struct Case {
    const char* text;
    const char* vendor;
    const char* brand;
  } cases[] = {
      // x86: two processors, the first counts.
      {"processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\n"
       "model name\t: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz\n\n"
       "processor\t: 1\nvendor_id\t: GenuineIntel\n"
       "model name\t: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz\n",
       "GenuineIntel", "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"},
      // ARM64: no vendor or model name lines.
      {"processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: 0x41\n"
       "CPU part\t: 0xd08\n",
       "", ""},
      // Older ARM kernels name the chip elsewhere.
      {"Processor\t: ARMv7 Processor rev 4 (v7l)\nprocessor\t: 0\n"
       "Hardware\t: BCM2835\n",
       "", "BCM2835"},
      {"Processor\t: ARMv7 Processor rev 4 (v7l)\n", "",
       "ARMv7 Processor rev 4 (v7l)"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const CpuNames names = ParseCpuinfo(c.text);
    EXPECT_EQ(names.vendor, c.vendor) << c.text;
    EXPECT_EQ(names.brand, c.brand) << c.text;
  }
}

TEST(DmiNamesTest, ReadsTheNamesAndLeavesMissingOnesEmpty) {
  test_support::TempDir dmi;
  ASSERT_TRUE(
      test_support::WriteFile(dmi.path() + "/board_vendor", "LENOVO\n"));
  ASSERT_TRUE(
      test_support::WriteFile(dmi.path() + "/board_name", "20KGS23S00 \n"));
  const DmiNames names = ReadDmiNames(dmi.path());
  EXPECT_EQ(names.board_vendor, "LENOVO");
  EXPECT_EQ(names.board_name, "20KGS23S00");
  EXPECT_EQ(names.product_name, "");

  const DmiNames none = ReadDmiNames(dmi.path() + "/missing");
  EXPECT_EQ(none.board_vendor + none.board_name + none.product_name, "");
}

TEST(NetAdaptersTest, FormatsAddressesInLowerCaseAndDropsTheEmptyOne) {
  const unsigned char address[] = {0x0A, 0xBC, 0x00, 0x01, 0xFF, 0x7E};
  EXPECT_EQ(FormatMac(address, sizeof(address)), "0a:bc:00:01:ff:7e");
  const unsigned char zero[6] = {};
  EXPECT_EQ(FormatMac(zero, sizeof(zero)), "");
}

TEST(NetAdaptersTest, OrdersHardwareFirstThenByIndexEachAddressOnce) {
  std::vector<NetAdapter> adapters = {
      {"docker0", 5, "02:42:00:00:00:05", false, false},
      {"wlp2s0", 3, "aa:00:00:00:00:03", true, true},
      {"eno1", 2, "aa:00:00:00:00:02", true, false},
      {"veth1", 7, "02:42:00:00:00:07", false, false},
      // A bond member shares its address with the bond.
      {"bond0", 1, "aa:00:00:00:00:02", false, false},
      {"dummy0", 4, "", false, false},
  };
  EXPECT_EQ(
      OrderedMacAddresses(adapters),
      (std::vector<std::string>{"aa:00:00:00:00:02", "aa:00:00:00:00:03",
                                "02:42:00:00:00:05", "02:42:00:00:00:07"}));
  EXPECT_TRUE(OrderedMacAddresses({}).empty());
}

TEST(NetAdaptersTest, ListsTheKernelsEthernetAdaptersWithTheirAddresses) {
  const std::vector<NetAdapter> adapters = ListNetAdapters();
  for (const NetAdapter& adapter : adapters) {
    const fs::path folder = fs::path(kNetFolder) / adapter.name;
    std::string address = test_support::ReadFile((folder / "address").string());
    address.erase(address.find_last_not_of('\n') + 1);
    EXPECT_EQ(
        adapter.mac.empty() ? std::string("00:00:00:00:00:00") : adapter.mac,
        address)
        << adapter.name;
    EXPECT_NE(adapter.name, "lo");
    EXPECT_EQ(adapter.hardware, fs::exists(folder / "device")) << adapter.name;
  }
  // Every Ethernet-type adapter the kernel lists (type 1) is there.
  size_t ethernet = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(kNetFolder, ec)) {
    std::string type = test_support::ReadFile((entry.path() / "type").string());
    std::string length =
        test_support::ReadFile((entry.path() / "addr_len").string());
    if (type == "1\n" && length == "6\n" && entry.path().filename() != "lo")
      ++ethernet;
  }
  EXPECT_EQ(adapters.size(), ethernet);
}

}  // namespace
