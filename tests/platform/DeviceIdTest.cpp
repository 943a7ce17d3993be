/*
 * Tests DeviceId reading a MAC address from a folder laid out with one subfolder per network
 * interface, each holding "type" and "address" files; interface() writes that layout in the
 * temporary home. The tests show that all-zero, empty and malformed addresses are passed over,
 * that the first remaining interface by name wins, and that the answer is uppercased. setProvider
 * replaces the system lookup behind macAddress, and TearDown resets it so later tests use the
 * system again.
 */
#include "platform/foundation/DeviceId.h"

#include <gtest/gtest.h>

#include <regex>

#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TempHome.h"

using pf::DeviceId;
namespace file = pf::file;

class DeviceIdTest : public ::testing::Test {
protected:
    void SetUp() override { pf::RunLoop::main().useManualClock(); }
    void TearDown() override { DeviceId::setProvider(nullptr); }

    // Each file ends in a newline, as the system's files do, so the reader must trim it.
    void interface(const std::string& name, const std::string& type, const std::string& address)
    {
        file::createFolders(net + "/" + name);
        file::write(net + "/" + name + "/type", type + "\n");
        file::write(net + "/" + name + "/address", address + "\n");
    }

    pf::test::TempHome home;
    std::string net = home.file("class-net");
};

TEST_F(DeviceIdTest, FirstNamedInterfaceWithARealAddressWins)
{
    interface("lo", "772", "00:00:00:00:00:00");
    // This interface sorts first and has a nonzero address, yet it is not the one chosen.
    interface("a-loop", "772", "02:00:00:00:00:09");
    interface("docker0", "1", "00:00:00:00:00:00");
    interface("wlan0", "1", "0a:1b:2c:3d:4e:5f");
    interface("eth0", "1", "de:ad:be:ef:00:01");
    interface("ppp0", "512", "");
    // Among the rest, eth0 sorts before wlan0 by name and wins, returned in uppercase.
    EXPECT_EQ(DeviceId::macAddressIn(net), "DE:AD:BE:EF:00:01");
}

TEST_F(DeviceIdTest, NothingReadableGivesNone)
{
    EXPECT_EQ(DeviceId::macAddressIn(net), std::nullopt);
    interface("lo", "772", "00:00:00:00:00:00");
    interface("tun0", "65534", "");
    // Only five groups of hex digits, so it is not an address.
    interface("odd0", "1", "de:ad:be:ef:00");
    // "zz" is not hex, so this address is refused as well.
    interface("odd1", "1", "zz:ad:be:ef:00:01");
    EXPECT_EQ(DeviceId::macAddressIn(net), std::nullopt);
}

TEST_F(DeviceIdTest, SystemAnswerHasTheFormAndTestsCanReplaceIt)
{
    // The machine may have no address at all, so the form is checked only when one is found.
    if (auto mac = DeviceId::macAddress()) {
        EXPECT_TRUE(std::regex_match(*mac, std::regex("([0-9A-F]{2}:){5}[0-9A-F]{2}"))) << *mac;
    }
    DeviceId::setProvider([] { return std::optional<std::string>("01:02:03:04:05:06"); });
    EXPECT_EQ(DeviceId::macAddress(), "01:02:03:04:05:06");
    // A provider that returns nothing makes macAddress give nullopt, with no fallback to the
    // system.
    DeviceId::setProvider([] { return std::optional<std::string>(); });
    EXPECT_EQ(DeviceId::macAddress(), std::nullopt);
}
