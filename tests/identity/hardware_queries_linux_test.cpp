/*
 * Tests reading network adapters and disks from a sysfs-shaped folder, first from trees built in a
 * TemporaryFolder, then from the live /sys. ReadNetworkAdapters and ListDisks give listings with a
 * status; QueryMacText and QueryDiskSerial turn a listing into a text entry and return its length,
 * or 0 with the text untouched. A MessageRecorder captures any message text a query shows, so each
 * test can expect an exact message or none. The live adapter test compares the query with an entry
 * worked out independently from getifaddrs.
 */
#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "identity/hardware_queries_linux.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temporary_folder.h"

namespace {

// The entry this PC should give, worked out from getifaddrs(3) rather than
// from sysfs: the first interface, by index, that holds an address and has an
// Ethernet hardware address that is not all zeros; empty when there is none.
std::string ExpectedMacEntryFromTheKernel()
{
    // A getifaddrs failure gives the same empty result as a machine with no fitting adapter.
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    // Names that carry an IPv4 or IPv6 address, matched by name against the Ethernet entries
    // below.
    std::set<std::string> withAddress;
    // The map sorts by interface index, so the first match found later is the lowest-indexed one.
    std::map<unsigned, std::pair<std::string, std::string>> ethernetByIndex;  // index: name, MAC
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr)
            continue;
        const int family = entry->ifa_addr->sa_family;
        if (family == AF_INET || family == AF_INET6)
            withAddress.insert(entry->ifa_name);
        // Only AF_PACKET entries carry the link-layer address and its hardware type.
        if (family != AF_PACKET)
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_hatype != ARPHRD_ETHER || link->sll_halen != 6)
            continue;
        // Twelve hex digits plus a terminator; each snprintf of size 3 writes two digits and a NUL
        // that the next pair overwrites.
        char hex[13] = {};
        bool zero = true;
        for (int i = 0; i < 6; ++i) {
            std::snprintf(hex + 2 * i, 3, "%02X", link->sll_addr[i]);
            zero = zero && link->sll_addr[i] == 0;
        }
        if (!zero)
            ethernetByIndex[if_nametoindex(entry->ifa_name)] = {entry->ifa_name, hex};
    }
    freeifaddrs(list);
    // The result is "IM", twelve hex digits and a newline: 15 characters, the length QueryMacText
    // returns.
    for (const auto& [index, adapter] : ethernetByIndex) {
        if (withAddress.count(adapter.first))
            return "IM" + adapter.second + "\n";
    }
    return {};
}

const NetworkAdapter* FindAdapter(const AdapterListing& listing, const std::string& name)
{
    for (const NetworkAdapter& adapter : listing.adapters) {
        if (adapter.name == name)
            return &adapter;
    }
    return nullptr;
}

class SysfsAdapters : public testing::Test {
protected:
    void SetUp() override
    {
        // Only lo and eth0 get a type file; wlan0 has none, and bonding_masters is a plain file
        // under class/net, not an interface folder.
        m_sys.write("class/net/lo/ifindex", "1\n");
        m_sys.write("class/net/lo/address", "00:00:00:00:00:00\n");
        m_sys.write("class/net/lo/type", "772\n");
        m_sys.write("class/net/eth0/ifindex", "2\n");
        m_sys.write("class/net/eth0/address", "00:1a:2b:3c:4d:5e\n");
        m_sys.write("class/net/eth0/type", "1\n");
        m_sys.write("class/net/wlan0/ifindex", "3\n");
        m_sys.write("class/net/wlan0/address", "00:1a:2b:3c:4d:99\n");
        m_sys.write("class/net/bonding_masters", "bond0\n");
    }

    TemporaryFolder m_sys;
};

TEST_F(SysfsAdapters, ReadsIndexMacAndTypeOfEveryInterface)
{
    // The second argument names the interfaces that come back with ipEnabled set; wlan0 is left
    // out of it.
    const AdapterListing listing = ReadNetworkAdapters(m_sys.path().string(), {"lo", "eth0"});
    ASSERT_EQ(listing.status, ListingStatus::Listed);
    // Three adapters: the bonding_masters file is not taken for a fourth.
    ASSERT_EQ(listing.adapters.size(), 3u);

    const NetworkAdapter* loopback = FindAdapter(listing, "lo");
    ASSERT_NE(loopback, nullptr);
    EXPECT_EQ(loopback->index, 1);
    EXPECT_TRUE(loopback->ipEnabled);
    // An all-zero address reads back as an empty MAC.
    EXPECT_EQ(loopback->mac, "");
    EXPECT_EQ(loopback->type, 772);

    const NetworkAdapter* ethernet = FindAdapter(listing, "eth0");
    ASSERT_NE(ethernet, nullptr);
    EXPECT_EQ(ethernet->index, 2);
    EXPECT_TRUE(ethernet->ipEnabled);
    // Lower-case hex from sysfs comes back in upper case.
    EXPECT_EQ(ethernet->mac, "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(ethernet->type, kEthernetLinkType);

    const NetworkAdapter* wireless = FindAdapter(listing, "wlan0");
    ASSERT_NE(wireless, nullptr);
    EXPECT_FALSE(wireless->ipEnabled);
    // A missing type file gives no type rather than a failure of the whole listing.
    EXPECT_EQ(wireless->type, std::nullopt);

    std::string text;
    // lo is passed over for its empty MAC and wlan0 for not being IP-enabled, so eth0's address,
    // without colons, gives the 15-character entry.
    EXPECT_EQ(QueryMacText(text, listing), 15);
    EXPECT_EQ(text, "IM001A2B3C4D5E\n");
}

TEST_F(SysfsAdapters, UnreadableTypeOfTheExaminedMacShowsMessage77)
{
    // With eth0 the only IP-enabled adapter, its missing type makes the query give 0 and show
    // exactly one message, numbered 77.
    std::filesystem::remove(m_sys.path() / "class/net/eth0/type");
    MessageRecorder messages;
    std::string text;
    EXPECT_EQ(QueryMacText(text, ReadNetworkAdapters(m_sys.path().string(), {"eth0"})), 0);
    EXPECT_EQ(messages.texts(), std::vector<std::u16string>{u"启动器遇到系统故障[77]：查不到值。  "});
}

TEST(SysfsAdaptersMissing, NetClassFolderMissingCannotList)
{
    TemporaryFolder sys;
    // Without a class/net folder there is nothing to list.
    EXPECT_EQ(ReadNetworkAdapters(sys.path().string(), {}).status, ListingStatus::CannotList);
}

class SysfsDisks : public testing::Test {
protected:
    void SetUp() override
    {
        // The two devices under devices/virtual, one of them with a serial, should not be listed.
        AddDisk("devices/virtual/block/loop0", "");
        AddDisk("devices/virtual/block/dm-0", "VIRTUAL-SERIAL");
        AddDisk("devices/pci0000:00/virtio1/block/vda", "1356631619533302");
        AddDisk("devices/pci0000:00/nvme/nvme0/nvme0n1", "");
        // The NVMe serial sits in device/serial, padded with blanks and ending in a newline.
        m_sys.write("devices/pci0000:00/nvme/nvme0/nvme0n1/device/serial", "  S4EWNX0N12:34      \n");
        AddDisk("devices/pci0000:00/ata1/block/sda", "");
    }

    void AddDisk(const std::string& devicePath, const std::string& serial)
    {
        const std::filesystem::path device = m_sys.path() / devicePath;
        std::filesystem::create_directories(device);
        if (!serial.empty())
            m_sys.write(devicePath + "/serial", serial);
        std::filesystem::create_directories(m_sys.path() / "block");
        // block/<name> is a relative link to the device folder, as the kernel lays it out.
        std::filesystem::create_directory_symlink(std::filesystem::path("..") / devicePath,
                                                  m_sys.path() / "block" / device.filename());
    }

    TemporaryFolder m_sys;
};

TEST_F(SysfsDisks, ListsPhysicalDisksWithTheirSerials)
{
    DiskListing listing = ListDisks(m_sys.path().string());
    ASSERT_EQ(listing.status, ListingStatus::Listed);
    std::sort(listing.disks.begin(), listing.disks.end(),
              [](const Disk& a, const Disk& b) { return a.name < b.name; });
    ASSERT_EQ(listing.disks.size(), 3u);
    EXPECT_EQ(listing.disks[0].name, "nvme0n1");
    // The serial keeps its blanks; only the trailing newline is gone.
    EXPECT_EQ(listing.disks[0].serial, "  S4EWNX0N12:34      ");
    EXPECT_EQ(listing.disks[1].name, "sda");
    EXPECT_EQ(listing.disks[1].serial, "");
    EXPECT_EQ(listing.disks[2].name, "vda");
    EXPECT_EQ(listing.disks[2].serial, "1356631619533302");

    std::string text;
    // The query takes the NVMe serial and drops its colon: 21 characters become 20, and the
    // returned count is that length.
    EXPECT_EQ(QueryDiskSerial(text, listing), 20);
    EXPECT_EQ(text, "  S4EWNX0N1234      ");
}

TEST(SysfsDisksMissing, MissingSysfsCannotStartAndMissingBlockCannotList)
{
    TemporaryFolder sys;
    // A root that does not exist fails to start, while an existing root without a block folder
    // fails to list.
    EXPECT_EQ(ListDisks((sys.path() / "absent").string()).status, ListingStatus::CannotStart);
    EXPECT_EQ(ListDisks(sys.path().string()).status, ListingStatus::CannotList);
}

TEST(ThisMachine, AdapterQueryGivesTheEntryTheKernelShows)
{
    MessageRecorder messages;
    const AdapterListing listing = ListNetworkAdapters("/sys");
    ASSERT_EQ(listing.status, ListingStatus::Listed);
    EXPECT_FALSE(listing.adapters.empty());
    // Every non-empty MAC must be upper-case hex pairs joined by colons.
    const std::regex macForm("([0-9A-F]{2}:)+[0-9A-F]{2}");
    for (const NetworkAdapter& adapter : listing.adapters) {
        if (!adapter.mac.empty()) {
            EXPECT_TRUE(std::regex_match(adapter.mac, macForm)) << adapter.name << " " << adapter.mac;
        }
    }

    const std::string expected = ExpectedMacEntryFromTheKernel();
    // The last six hex digits before the newline, or the whole entry, mark adapters the query
    // leaves out, so the two answers could not agree.
    if (expected.size() == 15 &&
        (expected.compare(expected.size() - 7, 6, "524153") == 0 || expected == "IM005345000000\n"))
        GTEST_SKIP() << "this PC's first adapter is one the query leaves out: " << expected;
    // The sentinel shows that a query finding nothing leaves the text untouched.
    std::string text = "unchanged";
    const int result = QueryMacText(text, ListNetworkAdapters("/sys"));
    if (expected.empty()) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(text, "unchanged");
    } else {
        EXPECT_EQ(result, 15);
        EXPECT_EQ(text, expected);
    }
    EXPECT_TRUE(messages.texts().empty());
}

TEST(ThisMachine, DiskQueryGivesTheSerialItCounts)
{
    MessageRecorder messages;
    const DiskListing listing = ListDisks("/sys");
    ASSERT_EQ(listing.status, ListingStatus::Listed);
    for (const Disk& disk : listing.disks) {
        // rfind with position 0 tests a prefix: no loop or zram device may be listed.
        EXPECT_NE(disk.name.rfind("loop", 0), 0u) << disk.name;
        EXPECT_NE(disk.name.rfind("zram", 0), 0u) << disk.name;
    }
    std::string text;
    const int result = QueryDiskSerial(text, ListDisks("/sys"));
    // The returned count always equals the text's length, even when no serial is found.
    EXPECT_EQ(result, static_cast<int>(text.size()));
    EXPECT_EQ(text.find(':'), std::string::npos);
    EXPECT_TRUE(messages.texts().empty());
}

}
