"""linkhold on a printer root it cannot write: the root bind-mounted read-only in a mount namespace
of linkhold's own, so the mount goes with the process, also when the test fails."""

import os
import subprocess
import unittest

from harness import (EXIT, GATEWAY, INFO_ZONE, IP, IS_DHCP, MASK, PRIMARY_DNS, SUBMIT, Linkhold, LinkholdCase,
                     adapter_key)

FAKE = {"PRINTER_NET_FAKE_ADAPTERS": "eth0"}
# Makes $0 read-only for the program run in its place.
READ_ONLY = ("unshare", "--mount", "--propagation", "private", "sh", "-c",
             'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" && exec "$@"')
REQUESTED = {IS_DHCP: "False", IP: "203.0.113.7", MASK: "255.255.255.0", GATEWAY: "203.0.113.1",
             PRIMARY_DNS: "203.0.113.53"}


def read_only_prefix(root: str):
    """The prefix that runs a program on the root made read-only, or the reason it cannot be had."""
    try:
        probe = subprocess.run([*READ_ONLY, root, "sh", "-c", '! touch "$0/probe" 2>/dev/null', root],
                               stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
    except (OSError, subprocess.TimeoutExpired) as e:
        return None, f"no mount namespace here: {e}"
    if probe.returncode != 0:
        return None, "a read-only bind mount needs root: " + probe.stderr.decode(errors="replace").strip()
    return (*READ_ONLY, root), None


class ReadOnlyRootTest(LinkholdCase):

    def setUp(self):
        super().setUp()
        self.prefix, why = read_only_prefix(self.root)
        if self.prefix is None:
            self.skipTest(why)

    def stored_run(self):
        """A run on the writable root that stores the requested settings of eth0 and a debug zone."""
        run = self.start(**FAKE)
        for guid, value in REQUESTED.items():
            self.set(adapter_key("eth0", guid), value)
        self.set(INFO_ZONE, "True")
        self.round_trip()
        self.exit(run)

    def test_it_serves_what_it_read_and_keeps_what_is_set_in_memory(self):
        for stored in (False, True):  # nothing stored yet, then what a run on the writable root stored
            with self.subTest(stored=stored):
                if stored:
                    self.stored_run()
                before = sorted(os.walk(self.root))
                run = self.start(prefix=self.prefix, **FAKE)
                # What the files hold is published.
                self.assertEqual(self.attached[EXIT], "False")
                self.assertEqual(self.attached[INFO_ZONE], "True" if stored else "False")
                for guid, value in REQUESTED.items():
                    if stored:
                        self.assertEqual(self.attached[adapter_key("eth0", guid)], value, guid)

                # A configuration goes through the registry, which keeps it in memory: DHCP on eth0
                # gets the fake network's lease.
                since = self.server.mark()
                self.set(adapter_key("eth0", IS_DHCP), "True")
                self.set(adapter_key("eth0", SUBMIT), "True")
                self.assertTrue(self.wait_published(adapter_key("eth0", IP), "198.51.100.101", since), run.output())
                self.set(INFO_ZONE, "False" if stored else "True")
                self.round_trip()
                self.exit(run)

                # Said once, naming the root and why; the store's own lines about its file, and the
                # DNS-SD library's notice of its compatibility layer, aside.
                said = [line for line in run.output().splitlines()
                        if not line.startswith(("property store:", "*** WARNING ***"))]
                self.assertEqual(said, [f"linkhold: cannot write {self.root}: Read-only file system; what is set "
                                        "is kept in memory until linkhold ends"], run.output())
                self.assertEqual(sorted(os.walk(self.root)), before)


class UnopenableRegistryTest(LinkholdCase):

    def test_a_start_that_cannot_go_on_names_its_cause(self):
        registry = os.path.join(self.root, "registry.db")
        with open(registry, "wb") as f:
            f.write(b"not a database, written by hand" * 100)
        run = Linkhold(self.environment(**FAKE), os.path.join(self.folder, "unopenable.log"))
        self.addCleanup(run.stop)
        self.assertEqual(run.wait(), 255, run.output())
        self.assertIn(f"linkhold: cannot open the registry {registry}: registry storage error", run.output())
        self.assertNotIn("backend", run.output())


if __name__ == "__main__":
    unittest.main()
