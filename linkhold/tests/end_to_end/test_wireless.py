"""Wi-Fi as a user meets it: linkhold on the fake network backend with the adapters eth0 and
GS2K_SD1, the module simulator (gs2k-sim) and the property server, all in one printer root."""

import os
import unittest

from harness import (ALL_ADAPTERS, COMPONENT, IP, IS_CONNECTED, IS_DHCP, PLAIN_KEY, SUBMIT, TIMEOUT, LinkholdCase,
                     ModuleSimulator, adapter_key, values)

FAKE = {"PRINTER_NET_FAKE_ADAPTERS": "eth0,GS2K_SD1"}
MODULE = "GS2K_SD1"

CONNECTION_MODE = "36E21528-1425-45AB-90F5-EE619A600475"
SSID = "6392F424-FEF5-4303-8612-02BA66744C27"
AUTHENTICATION = "052E5163-6A2B-4314-BB86-668C3BB90DD7"
ENCRYPTION = "99CD006A-DA3A-46E9-8C8D-DCD17FEC2626"
AP_SSID = "745000E3-7C61-4E3B-A22D-2033DC1CE68B"
AP_IP = "0D9B736F-5A25-4E79-80AE-D6F407D50627"
AP_MASK = "E47CC851-579B-4AD5-849A-9CAC317DB6B2"
AP_GATEWAY = "00D55B43-8A1F-48A6-A484-4EB0771808E5"
SUBMIT_WIRELESS = "010BEB58-320D-4CAF-8306-193F5DD923EC"
SUBMITTED_STATUS = "6E170FB8-3220-40D5-9DF9-189C69811399"
CONNECTION_STATUS = "BD938B15-0910-4D1E-B2B0-BAD4D0F93482"
SUBMIT_SCAN = "5E8B825D-A4D0-4D43-8C0B-7B0188DF3A31"
SCAN_COMPLETE = "7D5CBE7C-3B8A-4CB2-BC9B-D81870B2E9F3"
ALL_SSIDS = "336262AF-3FEE-4F46-B970-61A1B93A36C3"

# The lease the simulated network hands the module when it joins.
MODULE_LEASE = "203.0.113.77"


def key(guid: str) -> str:
    return adapter_key(MODULE, guid)


STATUS = key(CONNECTION_STATUS)


class WirelessTest(LinkholdCase):

    def simulator(self, *arguments) -> ModuleSimulator:
        sim = ModuleSimulator(self.environment(), os.path.join(self.folder, "gs2k-sim.log"), arguments)
        self.addCleanup(sim.stop)
        return sim

    def start_linkhold(self, **extra):
        return self.start(**FAKE, **extra)

    def published_in_order(self, key_name: str, expected: list, since: int, timeout: float = TIMEOUT) -> list:
        """The values the key is published with after `since`, once the last expected one came."""
        self.assertTrue(self.wait_published(key_name, expected[-1], since, timeout),
                        f"{key_name} never became {expected[-1]}:\n{self.seen(key_name, since)}")
        return self.seen(key_name, since)

    def seen(self, key_name: str, since: int) -> list:
        return [values(f.message)[key_name] for f in self.server.frames(since, target="Linkhold")
                if key_name in values(f.message)]

    def submit_station(self, ssid="VORNE-LAB", passphrase="correct horse battery"):
        for guid, value in ((CONNECTION_MODE, "2"), (SSID, ssid), (AUTHENTICATION, "WPA2PSK"), (ENCRYPTION, "AES"),
                            (PLAIN_KEY, passphrase)):
            self.set(key(guid), value)
        self.set(key(SUBMIT_WIRELESS), "True")

    def submit_access_point(self):
        for guid, value in ((CONNECTION_MODE, "1"), (AP_SSID, "DIRECT-TEST"), (AP_IP, "198.51.100.2"),
                            (AP_MASK, "255.255.255.0"), (AP_GATEWAY, "198.51.100.1")):
            self.set(key(guid), value)
        self.set(key(SUBMIT_WIRELESS), "True")

    def change_eth0_address(self):
        """An address change of the wired adapter, which refreshes every adapter; returns once it is in."""
        since = self.server.mark()
        self.set(adapter_key("eth0", IS_DHCP), "True")
        self.set(adapter_key("eth0", SUBMIT), "True")
        self.assertTrue(self.wait_published(adapter_key("eth0", IP), "198.51.100.101", since))
        self.round_trip()

    def scan_lists(self, ssid: str, since: int) -> bool:
        return self.server.wait_frame(lambda m: values(m).get(ALL_SSIDS + ":" + ssid) == ssid, target="Linkhold",
                                      since=since, timeout=TIMEOUT) is not None

    def test_at_start_without_a_join_the_module_is_disconnected_and_eth0_does_not_change_that(self):
        self.simulator("--never-join")
        self.start_linkhold()
        self.assertEqual(self.attached[key(IS_CONNECTED)], "False")
        self.assertEqual(self.attached[STATUS], "Disconnected")

        self.change_eth0_address()
        self.assertEqual(self.server.value(COMPONENT, STATUS), "Disconnected")
        self.assertEqual(self.server.value(COMPONENT, key(IS_CONNECTED)), "False")

    def test_a_station_profile_connects_and_the_adapter_shows_the_lease(self):
        # The join takes long enough for a scan to be posted while the attempt runs.
        self.simulator("--join-delay-ms=3000")
        self.start_linkhold()
        since = self.server.mark()
        self.submit_station()
        self.assertTrue(self.wait_published(STATUS, "Connecting", since))
        self.set(key(SUBMIT_SCAN), "True")
        statuses = self.published_in_order(STATUS, ["Connecting", "Connected"], since)
        self.assertEqual(statuses[:2], ["Connecting", "Connected"], statuses)
        self.assertTrue(self.wait_published(key(IP), MODULE_LEASE, since))
        self.assertEqual(self.server.value(COMPONENT, key(IS_CONNECTED)), "True")
        self.assertEqual(self.server.value(COMPONENT, key(SUBMITTED_STATUS)), "True")
        # The scan waited for the join only, not for the connection time-out.
        self.assertTrue(self.wait_published(key(SCAN_COMPLETE), "True", since))
        self.assertTrue(self.scan_lists("VORNE-LAB", since))

        # An address change on the wired adapter leaves the wireless status alone.
        self.change_eth0_address()
        self.assertEqual(self.server.value(COMPONENT, STATUS), "Connected")

    def test_a_join_that_never_comes_fails_after_the_connection_wait(self):
        self.simulator("--never-join")
        self.start_linkhold(LINKHOLD_CONNECT_TIMEOUT_MS="2000")
        since = self.server.mark()
        self.submit_station()
        statuses = self.published_in_order(STATUS, ["Connecting", "Failed"], since)
        self.assertEqual(statuses, ["Connecting", "Failed"])
        self.assertEqual(self.server.value(COMPONENT, key(SUBMITTED_STATUS)), "True")
        self.assertEqual(self.server.value(COMPONENT, key(IS_CONNECTED)), "False")

    def test_access_point_mode_and_back_to_station(self):
        self.simulator()
        self.start_linkhold()
        since = self.server.mark()
        self.submit_access_point()
        self.published_in_order(STATUS, ["Connecting", "Connected"], since)
        self.assertTrue(self.wait_published(key(IP), "198.51.100.2", since))
        self.assertEqual(self.server.value(COMPONENT, key(IS_DHCP)), "False")

        since = self.server.mark()
        self.submit_station()
        statuses = self.published_in_order(STATUS, ["Connecting", "Connected"], since)
        self.assertNotIn("Failed", statuses)
        self.assertTrue(self.wait_published(key(IP), MODULE_LEASE, since))
        self.assertEqual(self.server.value(COMPONENT, key(IS_DHCP)), "True")

    def test_the_module_is_found_again_after_the_simulator_restarts(self):
        sim = self.simulator()
        self.start_linkhold()
        since = self.server.mark()
        self.set(key(SUBMIT_SCAN), "True")
        self.assertTrue(self.scan_lists("VORNE-LAB", since))

        sim.stop()
        # One network more than before, so that a scan that works shows something new.
        sim = self.simulator("--join-delay-ms=200", "--networks=1")
        since = self.server.mark()
        self.set(key(SUBMIT_SCAN), "True")
        self.assertTrue(self.scan_lists("net-000", since))
        self.submit_station()
        self.published_in_order(STATUS, ["Connecting", "Connected"], since)
        self.assertEqual(self.server.value(COMPONENT, key(SUBMITTED_STATUS)), "True")

    def test_linkhold_started_before_the_simulator_finds_the_module(self):
        self.start_linkhold()
        self.simulator("--join-delay-ms=200")
        since = self.server.mark()
        self.set(key(SUBMIT_SCAN), "True")
        self.assertTrue(self.scan_lists("VORNE-LAB", since))
        self.submit_station()
        self.published_in_order(STATUS, ["Connecting", "Connected"], since)
        self.assertTrue(self.wait_published(key(IP), MODULE_LEASE, since))


if __name__ == "__main__":
    unittest.main()
