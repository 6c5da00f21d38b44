"""linkhold on the fake network backend (adapters eth0 and GS2K0) against the property server."""

import os
import unittest

from harness import (ALL_ADAPTERS, COMPONENT, ERROR_LOG_NAME, EXIT, GATEWAY, INFO_ZONE, IP,
                     IS_CONNECTED, IS_DHCP, IS_WIRELESS, MAC, MASK, PLAIN_KEY, PRIMARY_DNS, STATUS, SUBMIT,
                     LinkholdCase, Linkhold, adapter_key, wait_until)

FAKE = {"PRINTER_NET_FAKE_ADAPTERS": "eth0,GS2K0"}


class ServiceTest(LinkholdCase):

    def test_attach_publishes_the_component_and_its_properties(self):
        self.start(**FAKE)
        published = self.attached
        for entry in self.attached_entries:
            self.assertEqual((entry["Component"], entry["ComponentString"]), (COMPONENT, "Linkhold"))
        self.assertEqual(published[EXIT], "False")
        self.assertEqual(published[ERROR_LOG_NAME], "/Store/LinkholdLogFileName.txt")
        self.assertTrue(os.path.isfile(os.path.join(self.root, "store", "linkholdlogfilename.txt")))
        # The module's adapter has a link only while the module is joined; no module runs here.
        for adapter, wireless, mac, connected in (("eth0", "False", "02-00-5E-00-00-01", "True"),
                                                  ("GS2K0", "True", "02-00-5E-00-00-02", "False")):
            with self.subTest(adapter=adapter):
                self.assertEqual(published[ALL_ADAPTERS + ":Adapter" + adapter], "Adapter" + adapter)
                self.assertEqual(published[adapter_key(adapter, IS_WIRELESS)], wireless)
                self.assertEqual(published[adapter_key(adapter, MAC)], mac)
                self.assertEqual(published[adapter_key(adapter, IS_CONNECTED)], connected)
                self.assertEqual(published[adapter_key(adapter, IP)], "0.0.0.0")
                self.assertEqual(published[adapter_key(adapter, STATUS)], "True")
        self.assertEqual(published[adapter_key("GS2K0", PLAIN_KEY)], "")
        self.assertNotIn(adapter_key("eth0", PLAIN_KEY), published)

    def test_a_set_reaches_linkhold_and_its_effect_is_published(self):
        self.start(**FAKE)
        since = self.server.mark()
        self.set(INFO_ZONE, "True")
        self.assertTrue(self.wait_published(INFO_ZONE, "True", since))

        # DHCP on eth0: the fake network's server hands out its lease, which the adapter then shows.
        since = self.server.mark()
        self.set(adapter_key("eth0", IS_DHCP), "True")
        self.set(adapter_key("eth0", SUBMIT), "True")
        self.assertTrue(self.wait_published(adapter_key("eth0", IP), "198.51.100.101", since))
        self.assertEqual(self.server.value(COMPONENT, adapter_key("eth0", PRIMARY_DNS)), "198.51.100.53")
        self.assertEqual(self.server.value(COMPONENT, adapter_key("eth0", STATUS)), "True")

    def test_exit_true_ends_linkhold_with_0_and_false_does_nothing(self):
        run = self.start(**FAKE)
        self.set(EXIT, "False")
        self.round_trip()
        self.assertTrue(run.running())
        since = self.server.mark()
        self.set(EXIT, "True")
        self.assertEqual(run.wait(), 0, run.output())
        self.assertIsNotNone(self.server.wait_frame(pattern={"Disconnect": "True"}, target="Linkhold", since=since))

    def test_persistent_values_survive_a_restart(self):
        run = self.start(**FAKE)
        requested = {IS_DHCP: "False", IP: "203.0.113.7", MASK: "255.255.255.0", GATEWAY: "203.0.113.1",
                     PRIMARY_DNS: "203.0.113.53"}
        for guid, value in requested.items():
            self.set(adapter_key("eth0", guid), value)
        self.set(INFO_ZONE, "True")
        self.round_trip()
        self.exit(run)

        self.start(**FAKE)
        self.assertEqual(self.attached[INFO_ZONE], "True")
        self.assertEqual(self.attached[EXIT], "False")
        for guid, value in requested.items():
            self.assertEqual(self.attached[adapter_key("eth0", guid)], value, guid)

    def test_a_plain_text_key_is_neither_kept_nor_sent(self):
        self.start(**FAKE)
        key = adapter_key("GS2K0", PLAIN_KEY)
        self.set(key, "hunter2-wpa-secret")
        self.round_trip()
        self.assertEqual(self.server.value(COMPONENT, key), "")
        self.assertNotIn("hunter2-wpa-secret", self.frames_text())

    def test_without_a_property_server_it_starts_and_waits(self):
        self.server.stop()
        run = Linkhold(self.environment(**FAKE), os.path.join(self.folder, "alone.log"))
        self.addCleanup(run.stop)
        log = os.path.join(self.root, "store", "linkholdlogfilename.txt")
        self.assertTrue(wait_until(lambda: os.path.isfile(log) or not run.running()))
        self.assertTrue(run.running(), run.output())

    def test_the_real_backend_is_refused_outside_a_network_namespace(self):
        own = os.stat("/proc/self/ns/net")
        registered = [os.stat(os.path.join("/run/netns", n)) for n in os.listdir("/run/netns")] \
            if os.path.isdir("/run/netns") else []
        if any((s.st_dev, s.st_ino) == (own.st_dev, own.st_ino) for s in registered):
            self.skipTest("the test itself runs in a private network namespace")
        run = Linkhold(self.environment(PRINTER_NET_BACKEND="rtnetlink"), os.path.join(self.folder, "host.log"))
        self.addCleanup(run.stop)
        self.assertEqual(run.wait(), 255)
        self.assertIn("network namespace", run.output())


if __name__ == "__main__":
    unittest.main()
