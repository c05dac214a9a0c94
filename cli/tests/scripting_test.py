#!/usr/bin/env python3
"""The console program as scripts use it, against the kernel in a network
namespace of its own: --json names every row as `ip -j` does, the same bytes
under every locale; --watch lists once per burst of changes, the last listing
is the table, it sleeps between bursts, it lists again when a link loses its
carrier or its name, after announcements were lost and after its waits for
them failed, and at the next read after one that stalled past its second;
SIGINT and SIGTERM end it with status 0 at once, also while
its reader does not read.

Usage: scripting_test.py CLI KERNEL_REFUSALS (needs root; exits 77 to skip
without it, unless IPADDRTABLE_REQUIRE_NETNS is set). With
IPADDRTABLE_THREAD_SANITIZER set, for a build under ThreadSanitizer, the
tests of processor time and of signals to a blocked writer are skipped. An empty
KERNEL_REFUSALS skips the lost announcements, for a build whose own
setsockopt no preloaded library can replace."""
import fcntl
import json
import os
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest

CLI, REFUSALS = sys.argv[1], sys.argv[2]
# Under ThreadSanitizer, whose own thread spends processor time and which
# holds a signal until the thread it lands on reaches a safe point.
THREAD_SANITIZER = bool(os.environ.get("IPADDRTABLE_THREAD_SANITIZER"))
# A link name with a quote, a backslash, a control character and a byte
# that is not UTF-8.
AWKWARD = b'q"\\\x01\xff'


def ip(*arguments):
    subprocess.run([b"ip", *[a if isinstance(a, bytes) else a.encode() for a in arguments]], check=True)


def ip_batch(commands):
    subprocess.run(["ip", "-batch", "-"], input="\n".join(commands) + "\n", text=True, check=True)


def iproute_rows():
    """`ip -j`'s addresses; names as bytes decode, bad bytes kept apart."""
    out = subprocess.run(["ip", "-j", "-4", "address", "show"], capture_output=True, check=True).stdout
    rows = []
    for link in json.loads(out.decode("utf-8", "surrogateescape"), strict=False):
        for address in link.get("addr_info", []):
            rows.append({"ifindex": link["ifindex"],
                         "ifname": link["ifname"].encode("utf-8", "surrogateescape").decode("utf-8", "replace"),
                         "local": address["local"], "prefixlen": address["prefixlen"],
                         "broadcast": address.get("broadcast")})
    return sorted(rows, key=lambda row: (row["ifindex"], row["local"]))


def ip_names(listing):
    keys = ("ifindex", "ifname", "local", "prefixlen", "broadcast")
    return sorted(({key: row[key] for key in keys} for row in listing), key=lambda row: (row["ifindex"], row["local"]))


class Watch:
    """The program watching, its standard output read a line at a time."""

    def __init__(self, *options, env=None, stderr=None):
        self.process = subprocess.Popen([CLI, "--watch", *options], stdout=subprocess.PIPE, env=env, stderr=stderr)
        self.pending = b""

    def line(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                return None
            chunk = os.read(self.process.stdout.fileno(), 1 << 20)
            if not chunk:
                return None
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return line

    def cpu_seconds(self):
        with open(f"/proc/{self.process.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def end(self, number):
        self.process.send_signal(number)
        return self.process.wait(timeout=5)

    def close(self):
        self.process.kill()
        self.process.wait()
        self.process.stdout.close()


class Scripting(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        ip("link", "set", "lo", "up")
        ip("link", "add", "a0", "type", "veth", "peer", "name", "a1")
        ip("link", "set", "a0", "up")
        ip("link", "set", "a1", "up")
        ip("address", "add", "192.0.2.1/24", "broadcast", "+", "dev", "a0")
        ip("address", "add", "192.0.2.2/24", "dev", "a0")
        ip("address", "add", "198.51.100.7/32", "dev", "a0")
        ip("address", "add", "192.0.2.50", "peer", "192.0.2.51/32", "dev", "a0")
        ip("address", "add", "203.0.113.9/0", "dev", "a1")
        ip("link", "add", "b0", "type", "veth", "peer", "name", "b1")  # no carrier: its peer is down
        ip("link", "set", "b0", "up")
        ip("address", "add", "198.51.100.1/24", "broadcast", "198.51.100.255", "dev", "b0")
        ip("link", "add", "i0", "type", "ifb")  # down
        ip("address", "add", "203.0.113.77/32", "dev", "i0")
        # a broadcast address the kernel holds that Windows would take for its mark
        ip("address", "add", "203.0.113.78/24", "broadcast", "1.0.0.0", "dev", "i0")
        ip("link", "add", AWKWARD, "type", "ifb")
        ip("address", "add", "203.0.113.5/24", "dev", AWKWARD)

    def test_json_names_every_row_as_ip_does(self):
        listing = json.loads(subprocess.run([CLI, "--json"], capture_output=True, check=True).stdout)
        self.assertEqual(ip_names(listing), iproute_rows())
        self.assertIn('q"\\\x01\ufffd', [row["ifname"] for row in listing])
        text = subprocess.run([CLI], capture_output=True, check=True).stdout.decode()
        self.assertEqual(text.count("\ndwAddr "), len(listing))

    def test_json_is_the_same_bytes_under_every_locale(self):
        # Locales whose numbers and letters differ from C's, made for this
        # test: one the system lacks would fall back to C and prove nothing.
        with tempfile.TemporaryDirectory() as made:
            wanted = {"de_DE.UTF-8": (",", "."), "tr_TR.UTF-8": (",", ".")}
            for name in wanted:
                subprocess.run(["localedef", "-i", name.split(".")[0], "-f", "UTF-8", os.path.join(made, name)],
                               check=True, capture_output=True)
            outputs = {}
            for name in ("C", "C.UTF-8", "POSIX", *wanted):
                env = dict(os.environ, LOCPATH=made, LC_ALL=name, LANG=name)
                if name in wanted:
                    numbers = subprocess.run(
                        [sys.executable, "-c", "import locale; locale.setlocale(locale.LC_ALL, ''); "
                         "c = locale.localeconv(); print(c['decimal_point'] + c['thousands_sep'])"],
                        env=env, capture_output=True, text=True, check=True).stdout.strip()
                    self.assertEqual(numbers, "".join(wanted[name]), f"{name} was not in effect")
                outputs[name] = subprocess.run([CLI, "--json"], capture_output=True, check=True, env=env).stdout
        self.assertEqual(len(set(outputs.values())), 1,
                         "\n".join(f"{name}: {out[:200]!r}" for name, out in outputs.items()))

    @unittest.skipIf(THREAD_SANITIZER, "the sanitizer's own thread spends processor time")
    def test_watch_lists_once_a_burst_and_sleeps_between(self):
        watch = Watch("--json")
        try:
            self.assertIsNotNone(watch.line(5), "no first listing")
            for burst in range(3):
                hosts = range(10 + 10 * burst, 20 + 10 * burst)
                ip_batch([f"address add 192.0.2.{host}/32 dev a0" for host in hosts] +
                         [f"address del 192.0.2.{host}/32 dev a0" for host in hosts if burst and host % 2])
                listing = watch.line(3)
                self.assertIsNotNone(listing, f"burst {burst} was not listed")
                self.assertIsNone(watch.line(0.5), f"burst {burst} was listed twice")
                self.assertEqual(ip_names(json.loads(listing)), iproute_rows())
            idle = watch.cpu_seconds()
            time.sleep(2)
            self.assertEqual(watch.cpu_seconds(), idle, "busy while nothing changed")
            self.assertEqual(watch.end(signal.SIGINT), 0)
        finally:
            watch.close()

    def test_text_watch_ends_each_listing_with_a_marker_and_ends_on_sigterm(self):
        watch = Watch()
        try:
            first = []
            while (line := watch.line(5)) != b"--":
                self.assertIsNotNone(line)
                first.append(line)
            self.assertEqual(len(first) % 7, 0)
            ip("address", "add", "198.51.100.99/32", "dev", "a0")
            second = []
            while (line := watch.line(3)) != b"--":
                self.assertIsNotNone(line)
                second.append(line)
            self.assertEqual(len(second), len(first) + 7)
            self.assertEqual(watch.end(signal.SIGTERM), 0)
        finally:
            ip("address", "del", "198.51.100.99/32", "dev", "a0")
            watch.close()

    def test_watch_lists_again_when_a_link_loses_its_carrier_or_is_renamed(self):
        ip("link", "add", "x0", "type", "veth", "peer", "name", "x1")
        ip("link", "set", "x0", "up")
        ip("link", "set", "x1", "up")
        ip("address", "add", "198.51.100.60/32", "dev", "x0")
        watch = Watch("--json")
        try:
            def row():
                listing = watch.line(3)
                self.assertIsNotNone(listing, "the change was not listed")
                return next(r for r in json.loads(listing) if r["local"] == "198.51.100.60")

            self.assertNotIn("MIB_IPADDR_DISCONNECTED", row()["typenames"])
            ip("link", "set", "x1", "down")
            self.assertIn("MIB_IPADDR_DISCONNECTED", row()["typenames"])
            ip("link", "set", "x0", "name", "renamed0")
            self.assertEqual(row()["ifname"], "renamed0")
            self.assertEqual(watch.end(signal.SIGTERM), 0)
        finally:
            watch.close()
            subprocess.run(["ip", "link", "del", "x0"], stderr=subprocess.DEVNULL)
            subprocess.run(["ip", "link", "del", "renamed0"], stderr=subprocess.DEVNULL)

    @unittest.skipIf(THREAD_SANITIZER, "the sanitizer holds a signal to a thread blocked in a write")
    def test_a_watch_whose_reader_does_not_read_ends_at_once_on_a_signal(self):
        page = os.sysconf("SC_PAGE_SIZE")
        for number in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=number.name):
                watch = Watch()
                try:
                    # The least pipe there is, which the first listing
                    # after 100 more addresses outgrows.
                    fcntl.fcntl(watch.process.stdout, fcntl.F_SETPIPE_SZ, page)
                    ip("link", "add", "s0", "type", "ifb")
                    ip_batch([f"address add 203.0.113.{host}/32 dev s0" for host in range(100, 200)])
                    deadline = time.monotonic() + 5
                    while not self.waits_on_its_reader(watch) and time.monotonic() < deadline:
                        time.sleep(0.05)
                    self.assertTrue(self.waits_on_its_reader(watch), "the watch never filled the pipe")
                    started = time.monotonic()
                    watch.process.send_signal(number)
                    self.assertEqual(watch.process.wait(timeout=5), 0)
                    self.assertLess(time.monotonic() - started, 1, "measured loosely: the bound is 200 ms")
                finally:
                    watch.close()
                    subprocess.run(["ip", "link", "del", "s0"])

    @staticmethod
    def waits_on_its_reader(watch):
        """The watch's main thread sleeps in a write to its pipe."""
        with open(f"/proc/{watch.process.pid}/wchan") as wchan:
            return "pipe_write" in wchan.read()

    @unittest.skipUnless(REFUSALS, "no preloaded poll can fail in this build")
    def test_a_failed_wait_for_announcements_does_not_end_the_notices(self):
        watch = Watch("--json", env=dict(os.environ, LD_PRELOAD=REFUSALS, IPADDRTABLE_REFUSE="waits"))
        try:
            self.assertIsNotNone(watch.line(5))
            time.sleep(4)  # past the failed waits, each a second apart
            ip("address", "add", "198.51.100.98/32", "dev", "a0")
            listing = watch.line(3)
            while (later := watch.line(1)) is not None:
                listing = later
            self.assertIsNotNone(listing, "the change was not listed")
            self.assertEqual(ip_names(json.loads(listing)), iproute_rows())
            self.assertEqual(watch.end(signal.SIGINT), 0)
        finally:
            watch.close()
            ip("address", "del", "198.51.100.98/32", "dev", "a0")

    @unittest.skipUnless(REFUSALS, "no preloaded library in this build")
    def test_a_read_that_stalls_costs_that_read_alone(self):
        # A dump of many datagrams: the one that stalls leaves the rest on their way.
        links = ("t0", "t1", "t2", "t3")
        for link in links:
            ip("link", "add", link, "type", "ifb")
            ip_batch([f"address add {network}.{host}/32 dev {link}"
                      for network in ("192.0.2", "198.51.100", "203.0.113") for host in range(1, 251)])
        with tempfile.TemporaryFile() as said:
            watch = Watch("--json", env=dict(os.environ, LD_PRELOAD=REFUSALS, IPADDRTABLE_REFUSE="stall"),
                          stderr=said)
            try:
                listing = watch.line(10)
                self.assertIsNotNone(listing, "no listing after the read that stalled")
                self.assertEqual(ip_names(json.loads(listing)), iproute_rows())
                ip("address", "add", "198.51.100.97/32", "dev", "a0")
                listing = watch.line(3)
                self.assertIsNotNone(listing, "the change was not listed")
                self.assertEqual(ip_names(json.loads(listing)), iproute_rows())
                self.assertEqual(watch.end(signal.SIGTERM), 0)
                said.seek(0)
                self.assertEqual(said.read().decode(), f"{CLI}: cannot read the IPv4 address table\n",
                                 "not one failed read, said once")
            finally:
                watch.close()
                subprocess.run(["ip", "address", "del", "198.51.100.97/32", "dev", "a0"], stderr=subprocess.DEVNULL)
                for link in links:
                    subprocess.run(["ip", "link", "del", link])

    @unittest.skipUnless(REFUSALS, "no preloaded setsockopt can shrink this build's queue")
    def test_lost_announcements_still_give_a_whole_listing(self):
        watch = Watch("--json", env=dict(os.environ, LD_PRELOAD=REFUSALS, IPADDRTABLE_REFUSE="room"))
        try:
            self.assertIsNotNone(watch.line(5))
            # Stopped, the watch reads nothing while 1,000 addresses are
            # announced into its queue of a few messages.
            watch.process.send_signal(signal.SIGSTOP)
            ip("link", "add", "c0", "type", "ifb")
            ip_batch([f"address add 203.0.113.{host % 250 + 1} peer 198.51.100.{host // 250}/32 dev c0"
                      for host in range(1000)])
            sockets = {os.readlink(f"/proc/{watch.process.pid}/fd/{fd}")
                       for fd in os.listdir(f"/proc/{watch.process.pid}/fd")}
            with open("/proc/net/netlink") as netlink:
                drops = [int(fields[8]) for fields in (line.split() for line in netlink.read().splitlines()[1:])
                         if f"socket:[{fields[9]}]" in sockets]
            self.assertTrue(any(drops), f"no announcement was lost: the queue was not shrunk ({drops})")
            watch.process.send_signal(signal.SIGCONT)
            listing = watch.line(3)
            self.assertIsNotNone(listing)
            while (later := watch.line(1)) is not None:
                listing = later
            self.assertEqual(ip_names(json.loads(listing)), iproute_rows())
            self.assertEqual(watch.end(signal.SIGINT), 0)
        finally:
            watch.close()
            subprocess.run(["ip", "link", "del", "c0"])


if __name__ == "__main__":
    if os.environ.get("IPADDRTABLE_IN_NAMESPACE") != "1":
        env = dict(os.environ, IPADDRTABLE_IN_NAMESPACE="1")
        entered = subprocess.run(["unshare", "--net", "true"], capture_output=True).returncode == 0
        if not entered:
            print("scripting_test: cannot make a network namespace (needs root)")
            sys.exit(1 if os.environ.get("IPADDRTABLE_REQUIRE_NETNS") else 77)
        os.execvpe("unshare", ["unshare", "--net", sys.executable, *sys.argv], env)
    unittest.main(argv=[sys.argv[0]], verbosity=2)
