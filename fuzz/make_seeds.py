#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz harnesses into fuzz/corpus/<harness>/.

The reply-dispatcher seeds are operation scripts in the input layout of fuzz_dispatcher.cpp
(FuzzedDataProvider: integers are taken from the end of the input, byte strings from the
front); each one brings the engine into one situation worth mutating from. The file seeds
are plain file contents. Run it again after changing the layout of fuzz_dispatcher.cpp.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


class Script:
    """Builds one FuzzedDataProvider input in the order the harness consumes it."""

    def __init__(self):
        self.front = bytearray()
        self.back = bytearray()

    def rng(self, lo, hi, value):
        span, width = hi - lo, 0
        while span >> (8 * width):
            width += 1
        offset = value - lo
        assert 0 <= offset <= span, (lo, hi, value)
        for i in reversed(range(width)):
            self.back.append((offset >> (8 * i)) & 0xFF)
        return self

    def flag(self, value):
        return self.rng(0, 255, 1 if value else 0)

    def u16(self, value):
        return self.rng(0, 0xFFFF, value)

    def text(self, s):
        for ch in s.encode():
            self.front += b"\\\\" if ch == ord("\\") else bytes([ch])
        self.front += b"\\x"  # ends the string
        return self

    def data(self):
        return bytes(self.front) + bytes(reversed(self.back))


# Operation codes and operator actions of fuzz_dispatcher.cpp.
KEYS = ["F2", "F4", "F5", "F7", "F10", "S", "P", "L", "H"]
FAULTS = ["noReply", "badChecksum", "wrongFirstByte", "strayByte", "refuse", "late", "split",
          "byteByByte"]
COMMANDS = [ord("V"), 0x82, 0x83, 0x84, ord("S"), ord("a"), ord("A"), ord("D"), ord("Z"),
            ord("C"), ord("L"), ord("R"), ord("p"), ord("P")]
ANSWERS = ["Ok", "Yes", "No", "Cancel", "Ignore", "ClosedFromTitleBar"]


class Dispatcher(Script):
    def __init__(self, setup=0, delay=0, start_ms=1500):
        super().__init__()
        self.rng(0, 255, setup | (delay << 3))
        self.rng(0, 1500, start_ms)

    def run(self, ms):
        if ms <= 100:
            return self.rng(0, 11, 6).rng(0, 100, ms)
        while ms > 0:
            step = min(ms, 1500)
            self.rng(0, 11, 4).rng(0, 1500, step)
            ms -= step
        return self

    def raw(self, payload, delay=0):
        self.rng(0, 11, 0).rng(1, 40, len(payload))
        self.front += payload
        return self.rng(0, 700, delay)

    def fault(self, name, command=None, times=None, always=False, late_ms=700, pieces=3,
              gap_ms=100, byte_gap_ms=5):
        self.rng(0, 11, 7).rng(0, len(FAULTS) - 1, FAULTS.index(name))
        if command is None and not always:
            self.rng(0, 3, 0)
        elif always:
            self.rng(0, 3, 1)
        else:
            self.rng(0, 3, 2).rng(0, len(COMMANDS) - 1, COMMANDS.index(command))
            self.flag(times is None)  # true: every request of the command
            if times is not None:
                self.rng(1, 7, times)
        return (self.rng(0, 1200, late_ms).rng(1, 8, pieces).rng(0, 600, gap_ms)
                .rng(0, 100, byte_gap_ms))

    def act(self, action):
        return self.rng(0, 11, 8).rng(0, 27, action)

    def key(self, name, alt=False):
        self.act(0).rng(0, len(KEYS) - 1, KEYS.index(name))
        if name not in ("S", "P", "L"):
            self.flag(alt)
        return self

    def typed(self, s):
        return self.act(9).text(s)

    def answer(self, name):
        return self.act(25).rng(0, len(ANSWERS) - 1, ANSWERS.index(name))

    def line(self, event, value=None):
        self.rng(0, 11, 10).rng(0, 3, event)
        if event == 3:
            self.flag(value)
        return self


def dispatcher_seeds():
    seeds = {}
    seeds["polling"] = Dispatcher().run(4000)
    seeds["first-connection-cut-short"] = Dispatcher(start_ms=150).run(3000)
    seeds["download"] = Dispatcher().key("P").run(3000)
    seeds["upload-from-menu"] = Dispatcher().key("F7").act(2).run(3000)
    seeds["lock"] = Dispatcher().key("L").run(1500)
    seeds["pump-test"] = (Dispatcher().key("F5").act(14).rng(-5, 105, 60).act(15).run(2000)
                          .act(15).act(17).run(500))
    seeds["flow-test"] = Dispatcher().key("F5").act(16).run(6000).act(17)
    seeds["password-check-and-access-write"] = (
        Dispatcher().key("F4").act(8).typed("0000").act(10).run(300)
        .act(13).rng(0, 31, 9).run(1000))
    seeds["password-change"] = (
        Dispatcher().key("F4").act(8).typed("0000").act(10).run(300).act(12)
        .typed("0000").act(10).run(300).typed("1234").act(10).typed("1234").act(10).run(800))
    seeds["options-write"] = Dispatcher().key("F4").act(24).rng(1, 10, 5).rng(1, 100, 42).act(6).run(3000)
    seeds["port-search"] = Dispatcher().act(18).act(19).run(12000)
    seeds["offline-then-download"] = Dispatcher().act(1).act(1).act(3).run(3000)
    seeds["open-file-then-download"] = Dispatcher().key("F2").act(3).run(3000)
    seeds["silence"] = Dispatcher().fault("noReply", always=True).run(4000).key("S").run(2000)
    seeds["download-losing-writes"] = (Dispatcher().fault("noReply", command=ord("C"), times=6)
                                       .key("P").run(6000).act(1).act(1).act(3).run(3000))
    seeds["cable-pulled"] = Dispatcher().line(1).run(500).line(2).key("S").run(2000)
    seeds["write-fails"] = Dispatcher().line(0).run(500).line(0).key("S").run(2000)
    seeds["garbage"] = Dispatcher().raw(bytes([0x00, 0xFF, 0x13, 0x44]), 30).run(600)
    seeds["late-replies"] = Dispatcher().fault("late", always=True, late_ms=700).run(3000)
    seeds["split-replies"] = (Dispatcher().fault("split", always=True, pieces=5, gap_ms=150)
                              .key("S").run(3000))
    seeds["byte-by-byte"] = Dispatcher().fault("byteByByte", always=True, byte_gap_ms=30).key("P").run(4000)
    seeds["bad-checksums"] = Dispatcher().fault("badChecksum", command=ord("Z"), times=3).key("S").run(3000)
    seeds["refused-password"] = (Dispatcher().fault("refuse", always=True).key("F4").act(8)
                                 .typed("9999").act(10).run(600))
    seeds["power-interrupted"] = Dispatcher().line(3, True).run(1000).line(3, False).run(500)
    seeds["dashboard-only"] = Dispatcher(setup=5).run(2000).key("F4").run(500)
    seeds["no-access"] = Dispatcher(setup=6).run(2000).act(1)
    seeds["newer-controller"] = Dispatcher(setup=2).answer("ClosedFromTitleBar").run(2000)
    seeds["foreign-interface"] = Dispatcher(setup=3).run(2000)
    seeds["other-revision-download"] = Dispatcher(setup=1).answer("Ignore").answer("Ok").key("P").run(3000)
    seeds["slow-device"] = Dispatcher(delay=7).key("P").run(4000)
    return {name: s.data() for name, s in seeds.items()}


def fixed_finding_seeds():
    """The situations in which the fuzzer once broke an invariant, kept in the corpus so that
    every run starts from them."""
    seeds = {}
    # Alt+S while a download waits for the acknowledgement of a word write (the controller
    # answers after 7 ms; the first write goes out 232 ms after Alt+P).
    seeds["sequencer-idle"] = Dispatcher(delay=7).key("P").run(235).key("S").run(1000)
    # Alt+P while the upload handshake waits for its serial-number step: the upload goes on
    # and starts polling inside the download's handshake.
    seeds["handshake-order"] = Dispatcher(start_ms=178).key("P").run(400)
    # Six unanswered word writes drop the link in the middle of a download.
    seeds["sequencer-stuck"] = Dispatcher().fault("noReply", command=ord("C"), times=6).key("P").run(5000)
    # A download started with Alt+P runs on behind the menu that F2 opened; Stay Offline.
    seeds["poll-offline"] = Dispatcher().key("P").key("F2").run(3000).act(4).run(500)
    # The same, with Stay Offline clicked while a request is outstanding.
    seeds["timeout-closed-port"] = Dispatcher(delay=7).key("P").key("F2").run(200).act(4).run(500)
    # The link drops while the access panel is open; then Send to ECU.
    seeds["timeout-deaf"] = (Dispatcher().key("F4").act(8).typed("0000").act(10).run(300)
                             .fault("noReply", always=True).run(4000).act(13).rng(0, 31, 1)
                             .run(600))
    return {name: s.data() for name, s in seeds.items()}


def mapping_records(version, words):
    header = []
    v = version.encode().ljust(12, b"\0")[:12]
    for i in range(6):
        header.append(v[2 * i] * 256 + v[2 * i + 1])
    records = header + list(words[:6]) + [0] * 10 + list(words[16:32]) + [0] * 67
    return b"".join(struct.pack("<H", r) for r in records)


def default_words():
    w = [0] * 32
    w[1] = 0x6400  # max pump current at load 100
    w[2] = 0x0064  # pump max 100
    for base in (17, 22, 27):  # Id 1, length 1 factor 1, mode length 1
        w[base], w[base + 2], w[base + 3] = 1, 0x0101, 0x0001
    return w


def mapping_seeds():
    plain = mapping_records("RKXAAC001", default_words())
    busy = default_words()
    busy[0] = 0x0263  # load input CAN, min current 99
    busy[1] = 0xC864  # max current 200, decrease 100
    busy[3] = 0x0302  # activate input item 3, prime puls 2
    busy[16] = 0x0500  # preset 5
    busy[17], busy[18], busy[19] = 0x07FF, 0x0F3F, 0x10FF  # Id 2047, all flags, bit 63
    return {
        "default.Rkx": plain,
        "shortest-complete.Rkx": plain[:78],
        "one-record-short.Rkx": plain[:76],
        "header-only.Rkx": plain[:20],
        "odd-length.Rkx": plain[:79],
        "busy-settings.Rkx": mapping_records("RKXAAC001", busy),
        "foreign-family.Rkx": mapping_records("XYZAAC001", busy),
        "newer-version.Rkx": mapping_records("RKXAAC009", default_words()),
        "twelve-character-version.Rkx": mapping_records("RKXAAC001XYZ", default_words()),
        "out-of-range-words.Rkx": mapping_records("RKXAAC001", [0xFFFF] * 32),
    }


def preset_row(name, fields, sep=","):
    return sep.join(["", name, ""] + fields * 3)


SIGNAL = ["$100", "signed", "Motorola", "Signal", "8", "16", "1", "Intel", "0", "1", "0", "0"]


def preset_seeds():
    heading = ",".join(["#", "Name", "Note"] + [f"f{i}" for i in range(36)])
    good = "\r\n".join([heading, preset_row("Engine A", SIGNAL),
                        preset_row("Engine B", ["0x7FF", "unsigned", "motorola", "M=", "63",
                                                "1", "255", "Motorola", "56", "8", "3", "9"]),
                        preset_row("Huge", ["99999", "x", "y", "z", "-4", "0", "300", "", "64",
                                            "17", "256", "-1"])]) + "\r\n"
    return {
        "comma.mmu": good.encode(),
        "semicolon.mmu": good.replace(",", ";").encode(),
        "quoted.mmu": ("\ufeff" + heading + "\n" + '"1","Quoted ""name""","a\vb",'
                       + ",".join(['" 12"'] * 36) + "\n").encode(),
        "narrow.mmu": (",".join(["c"] * 38) + "\n" + ",".join(["1"] * 38) + "\n").encode(),
        "bad-integer.mmu": (heading + "\n" + preset_row("Bad", ["12a"] + SIGNAL[1:]) + "\n").encode(),
        "tab-one-line.mmu": "\t".join(["x"] * 40).encode(),
    }


def small_file_seeds():
    def record(text):
        t = text.encode()[:20]
        return bytes([len(t)]) + t + b"\0" * (20 - len(t))

    return {
        "com-ini": bytes([0x53]) + record("COM3") + record("Fast"),
        "com-ini-one-record": bytes([0x29]) + record("/dev/ttyUSB0"),
        "com-ini-long-length": bytes([0x00]) + bytes([25]) + b"X" * 20 + record("Fast"),
        "sc-ini-120": bytes([0x00]) + bytes([120, 0, 0, 0]),
        "sc-ini-out-of-range": bytes([0x00]) + bytes([0xFB, 0x00, 0, 0]),
        "language-dutch": bytes([0x00]) + bytes([3, 0, 0, 0]),
        "empty": bytes([0x77]),
    }


def write(harness, files, folder=None):
    folder = folder or os.path.join(HERE, "corpus", harness)
    os.makedirs(folder, exist_ok=True)
    for name, content in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(content)
    print(f"{harness}: {len(files)} seeds")


def main():
    write("fuzz_dispatcher", {**dispatcher_seeds(),
                              **{"fixed-" + k: v for k, v in fixed_finding_seeds().items()}})
    write("fuzz_mapping_file", mapping_seeds())
    write("fuzz_preset_table", preset_seeds())
    write("fuzz_small_files", small_file_seeds())
    return 0


if __name__ == "__main__":
    sys.exit(main())
