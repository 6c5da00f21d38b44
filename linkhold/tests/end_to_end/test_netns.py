"""linkhold on the real network backend, inside a network namespace of the test's own whose link
(va) reaches a second one (vb) that runs dnsmasq as the DHCP server. Only documentation addresses;
both namespaces, and every process in them, are gone afterwards, also when the test fails."""

import json
import os
import signal
import subprocess
import unittest

from harness import (ALL_ADAPTERS, COMPONENT, GATEWAY, IP, IS_CONNECTED, IS_DHCP, MAC, MASK, PLAIN_KEY, PRIMARY_DNS,
                     SECONDARY_DNS, STATUS, SUBMIT, TIMEOUT, LinkholdCase, ModuleSimulator, adapter_key, values,
                     wait_until)

SERVER_ADDRESS = "198.51.100.1"
# The module's network: an access point in the server's namespace, on the far end of the link GS2K_SD1.
MODULE = "GS2K_SD1"
ACCESS_POINT_ADDRESS = "203.0.113.1"
WIRELESS = {"mode": "36E21528-1425-45AB-90F5-EE619A600475", "ssid": "6392F424-FEF5-4303-8612-02BA66744C27",
            "authentication": "052E5163-6A2B-4314-BB86-668C3BB90DD7",
            "encryption": "99CD006A-DA3A-46E9-8C8D-DCD17FEC2626", "submit": "010BEB58-320D-4CAF-8306-193F5DD923EC",
            "disconnect": "1955C1F6-C1EF-416C-878E-660200B99B0F",
            "status": "BD938B15-0910-4D1E-B2B0-BAD4D0F93482"}


def ip(*args, check=True) -> str:
    done = subprocess.run(["ip", *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if check and done.returncode != 0:
        raise AssertionError(f"ip {' '.join(args)}: {done.stderr.strip()}")
    return done.stdout


class Namespace:
    def __init__(self, name: str):
        self.name = name

    def ip(self, *args, check=True) -> str:
        return ip("-n", self.name, *args, check=check)

    def addresses(self, link: str) -> list:
        shown = json.loads(self.ip("-j", "-4", "addr", "show", "dev", link) or "[]")
        return [f"{a['local']}/{a['prefixlen']}" for entry in shown for a in entry.get("addr_info", [])]

    def default_routes(self) -> list:
        shown = json.loads(self.ip("-j", "-4", "route", "show", "default") or "[]")
        return [f"via {r.get('gateway')} dev {r.get('dev')}" for r in shown]

    def carrier(self, link: str) -> bool:
        return "LOWER_UP" in json.loads(self.ip("-j", "link", "show", "dev", link))[0]["flags"]

    def mac(self, link: str) -> str:
        return json.loads(self.ip("-j", "link", "show", "dev", link))[0]["address"].upper().replace(":", "-")

    def programs(self) -> list:
        """The names of the processes in the namespace."""
        names = []
        for pid in ip("netns", "pids", self.name, check=False).split():
            try:
                with open(f"/proc/{pid}/comm") as f:
                    names.append(f.read().strip())
            except OSError:
                pass  # ended meanwhile
        return names

    def end_processes(self):
        """Only this test can have started processes in its own namespace."""
        for sig in (signal.SIGTERM, signal.SIGKILL):
            def alive():
                pids = [int(p) for p in ip("netns", "pids", self.name, check=False).split()]
                for pid in pids:
                    try:
                        os.kill(pid, sig)
                    except ProcessLookupError:
                        pass
                return not pids
            if wait_until(alive, timeout=5, pause=0.1):
                return

    def delete(self):
        self.end_processes()
        ip("netns", "del", self.name, check=False)


class NetnsTest(LinkholdCase):

    def setUp(self):
        super().setUp()
        base = f"lhtest-{os.getpid()}-e2e"
        self.client, self.peer = Namespace(base + "c"), Namespace(base + "s")
        for ns in (self.client, self.peer):
            if subprocess.run(["ip", "netns", "add", ns.name], stderr=subprocess.DEVNULL).returncode != 0:
                self.skipTest("cannot create network namespaces here (ip netns add failed; root and iproute2 needed)")
            self.addCleanup(ns.delete)
        self.client.ip("link", "add", "va", "type", "veth", "peer", "name", "vb")
        self.client.ip("link", "set", "vb", "netns", self.peer.name)
        self.client.ip("link", "set", "va", "up")
        self.peer.ip("addr", "add", SERVER_ADDRESS + "/24", "dev", "vb")
        self.peer.ip("link", "set", "vb", "up")
        self.resolver = os.path.join(self.folder, "resolv.conf")
        self.leases = os.path.join(self.folder, "dnsmasq.leases")

    def start_dnsmasq(self, *more):
        """The DHCP server of the wired link (vb); `more` adds the options of other links."""
        log = open(os.path.join(self.folder, "dnsmasq.log"), "ab")
        self.addCleanup(log.close)
        dnsmasq = subprocess.Popen(
            ["ip", "netns", "exec", self.peer.name, "dnsmasq", "--keep-in-foreground", "--conf-file=/dev/null",
             "--port=0", "--user=root", "--interface=vb", "--bind-interfaces",
             "--dhcp-range=set:wired,198.51.100.100,198.51.100.150,255.255.255.0,1h",
             f"--dhcp-option=tag:wired,option:router,{SERVER_ADDRESS}",
             "--dhcp-option=tag:wired,option:dns-server,198.51.100.53",
             f"--dhcp-leasefile={self.leases}", *more], stdout=log, stderr=log)
        self.addCleanup(lambda: (dnsmasq.terminate(), dnsmasq.wait()))

    def start_inside(self):
        return self.start(prefix=("ip", "netns", "exec", self.client.name), PRINTER_NET_BACKEND="rtnetlink",
                          PRINTER_NET_RESOLV_CONF=self.resolver)

    def key(self, guid: str) -> str:
        return adapter_key("va", guid)

    def submit(self, **requested) -> bool:
        """Sets the requested configuration, submits it, and gives the status it ends with."""
        for guid, value in requested.items():
            self.set(self.key(guid), value)
        self.set(self.key(SUBMIT), "True")
        # Frames are handled, and changes published, in order: the status held after the round
        # trip is the submit's (published only when it changed, so held from before otherwise).
        self.round_trip()
        return self.server.value(COMPONENT, self.key(STATUS)) == "True"

    def test_static_configuration_is_applied_and_persists_and_a_bad_address_is_refused(self):
        self.client.ip("addr", "add", "203.0.113.5/24", "dev", "va")
        run = self.start_inside()
        published = self.attached
        self.assertEqual(published[ALL_ADAPTERS + ":Adapterva"], "Adapterva")
        self.assertNotIn(ALL_ADAPTERS + ":Adapterlo", published)
        self.assertEqual(published[self.key(MAC)], self.client.mac("va"))
        self.assertEqual(published[self.key(IS_CONNECTED)], "True")
        self.assertEqual(published[self.key(IP)], "203.0.113.5")
        self.assertEqual(published[self.key(MASK)], "255.255.255.0")
        self.assertEqual(published[self.key(IS_DHCP)], "False")

        static = {IS_DHCP: "False", IP: "198.51.100.20", MASK: "255.255.255.0", GATEWAY: SERVER_ADDRESS,
                  PRIMARY_DNS: "198.51.100.53", SECONDARY_DNS: "198.51.100.54"}
        self.assertTrue(self.submit(**static))
        self.assertEqual(self.client.addresses("va"), ["198.51.100.20/24"])
        self.assertEqual(self.client.default_routes(), [f"via {SERVER_ADDRESS} dev va"])
        with open(self.resolver) as f:
            self.assertEqual(f.read(), "nameserver 198.51.100.53\nnameserver 198.51.100.54\n")

        self.assertFalse(self.submit(**{IP: "198.51.100.300"}))
        self.assertEqual(self.client.addresses("va"), ["198.51.100.20/24"])
        self.assertEqual(self.client.default_routes(), [f"via {SERVER_ADDRESS} dev va"])

        # A restart (after the link lost its configuration) applies the stored request again.
        self.set(self.key(IP), "198.51.100.20")
        self.round_trip()
        self.exit(run)
        self.client.ip("addr", "flush", "dev", "va")
        self.start_inside()
        self.assertEqual(self.attached[self.key(IP)], "198.51.100.20")
        self.assertEqual(self.attached[self.key(GATEWAY)], SERVER_ADDRESS)
        self.assertTrue(wait_until(lambda: self.client.addresses("va") == ["198.51.100.20/24"]))
        self.assertEqual(self.client.default_routes(), [f"via {SERVER_ADDRESS} dev va"])

    def test_dhcp_configuration_obtains_a_lease_from_dnsmasq(self):
        self.start_dnsmasq()
        run = self.start_inside()
        since = self.server.mark()
        self.assertTrue(self.submit(**{IS_DHCP: "True"}))
        leased = lambda m: (m.get("PropertyGetResponses") and
                            any(e.get("GUID") == self.key(IP) and e.get("Value", "").startswith("198.51.100.1")
                                for e in m["PropertyGetResponses"]))
        frame = self.server.wait_frame(leased, target="Linkhold", since=since, timeout=TIMEOUT)
        self.assertIsNotNone(frame, "no lease was published")
        address = self.server.value(COMPONENT, self.key(IP))
        self.assertEqual(self.client.addresses("va"), [address + "/24"])
        self.assertEqual(self.client.default_routes(), [f"via {SERVER_ADDRESS} dev va"])
        self.assertTrue(wait_until(lambda: self.server.value(COMPONENT, self.key(PRIMARY_DNS)) == "198.51.100.53"))
        with open(self.leases) as f:
            self.assertIn(self.client.mac("va").lower().replace("-", ":"), f.read())

        # Each way the service ends ends the DHCP client it started; the next start finds the adapter
        # on DHCP with no client and starts one, which leases the address again.
        self.assertIn("udhcpc", self.client.programs())
        for end in ("Exit", "SIGTERM", "SIGINT"):
            with self.subTest(end=end):
                if end == "Exit":
                    self.exit(run)
                else:
                    run.process.send_signal(getattr(signal, end))
                    self.assertEqual(run.wait(), 0, run.output())
                self.assertTrue(wait_until(lambda: self.client.programs() == [], timeout=5),
                                f"left in the namespace: {self.client.programs()}")
                self.client.ip("addr", "flush", "dev", "va")
                run = self.start_inside()
                self.assertEqual(self.attached[self.key(IS_DHCP)], "True")
                self.assertTrue(wait_until(lambda: self.client.addresses("va") == [address + "/24"]),
                                f"no lease after the restart: {self.client.addresses('va')}")
                self.assertIn("udhcpc", self.client.programs())
                self.assertTrue(wait_until(lambda: self.server.value(COMPONENT, self.key(IP)) == address))


    def test_the_module_link_has_carrier_while_joined_and_takes_its_lease_from_dnsmasq(self):
        # The module's link starts down: nothing has joined.
        self.client.ip("link", "add", MODULE, "type", "veth", "peer", "name", "wap")
        self.client.ip("link", "set", "wap", "netns", self.peer.name)
        self.peer.ip("addr", "add", ACCESS_POINT_ADDRESS + "/24", "dev", "wap")
        self.peer.ip("link", "set", "wap", "up")
        self.start_dnsmasq("--interface=wap", "--dhcp-range=set:wifi,203.0.113.100,203.0.113.150,255.255.255.0,1h",
                           f"--dhcp-option=tag:wifi,option:router,{ACCESS_POINT_ADDRESS}")
        sim = ModuleSimulator(self.environment(), os.path.join(self.folder, "gs2k-sim.log"), ["--join-delay-ms=1000"])
        self.addCleanup(sim.stop)
        self.start_inside()
        key = lambda guid: adapter_key(MODULE, guid)
        status = key(WIRELESS["status"])
        self.assertEqual(self.attached[key(IS_CONNECTED)], "False")
        self.assertEqual(self.attached[status], "Disconnected")
        self.assertFalse(self.client.carrier(MODULE))

        since = self.server.mark()
        for guid, value in ((WIRELESS["mode"], "2"), (WIRELESS["ssid"], "VORNE-LAB"),
                            (WIRELESS["authentication"], "WPA2PSK"), (WIRELESS["encryption"], "AES"),
                            (PLAIN_KEY, "correct horse battery"), (WIRELESS["submit"], "True")):
            self.set(key(guid), value)
        self.assertTrue(self.wait_published(status, "Connecting", since))
        self.assertTrue(self.wait_published(status, "Connected", since))
        leased = lambda m: values(m).get(key(IP), "").startswith("203.0.113.1")
        self.assertIsNotNone(self.server.wait_frame(leased, target="Linkhold", since=since, timeout=TIMEOUT),
                             "no lease was published")
        address = self.server.value(COMPONENT, key(IP))
        self.assertEqual(self.client.addresses(MODULE), [address + "/24"])
        self.assertTrue(self.client.carrier(MODULE))
        self.assertEqual(self.server.value(COMPONENT, key(IS_CONNECTED)), "True")

        # Leaving the network takes the carrier with it.
        since = self.server.mark()
        self.set(key(WIRELESS["disconnect"]), "True")
        self.assertTrue(self.wait_published(key(IS_CONNECTED), "False", since))
        self.assertTrue(self.wait_published(status, "Disconnected", since))
        self.assertFalse(self.client.carrier(MODULE))


if __name__ == "__main__":
    unittest.main()
