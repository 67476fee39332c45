// Arbitrary text as the CAN preset table, read and then applied entry by entry, directly and
// through the options panel's preset list. A failing apply changes nothing; a successful one
// touches only the three CAN signals and leaves every field in its range.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "connection/options_control.h"
#include "engine_invariants.h"
#include "settings/preset_table.h"
#include "support/fake_link_gate.h"

namespace rkx::fuzz {
namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "preset table: %s\n", what.c_str());
    std::abort();
}

// Sets a non-CAN field, the preset index and one field in each of the three CAN signals, so both a
// stray change outside the signals and a preset's change inside them show.
ControllerSettings Before() {
    ControllerSettings s;
    s.Pump_max = 61;
    s.CAN_Msg_preset_values = 2;
    s.RpmCan.Id = 0x100;
    s.InjCan.flag_Mode = 1;
    s.PumpCan.Length = 16;
    return s;
}

// Copies b's three CAN signals into a copy of a, so the equality compares only the fields outside
// them.
bool SameOutsideCan(const ControllerSettings& a, const ControllerSettings& b) {
    ControllerSettings x = a;
    x.RpmCan = b.RpmCan;
    x.InjCan = b.InjCan;
    x.PumpCan = b.PumpCan;
    return x == b;
}

// A failure must leave the settings as they were and give a message; a success needs an index of 0
// or more, may touch only the CAN signals, must keep every field in range and must give the same
// result when applied again.
void CheckApply(const PresetTable& table, int index) {
    ControllerSettings s = Before();
    const PresetApply result = ApplyPreset(s, table, index);
    if (!result) {
        if (!(s == Before())) Fail("a failing apply changed the settings");
        if (result.error.empty()) Fail("a failing apply gave no message");
        return;
    }
    if (index < 0) Fail("an apply without a selected entry succeeded");
    if (!SameOutsideCan(s, Before())) Fail("an apply touched more than the CAN signals");
    invariants::Violations broken;
    invariants::CheckSettings(s, broken);
    if (!broken.empty()) Fail(invariants::Join(broken));
    ControllerSettings twice = s;
    if (!ApplyPreset(twice, table, index) || !(twice == s)) Fail("applying twice differs");
}

// The options panel's preset list as the engine holds it, offline, with a host that counts
// the boxes.
class CountingOptionsHost : public OptionsControl::Host, public test::FakeLinkGate {
  public:
    // The gate stays offline for the whole check.
    CountingOptionsHost() { gateOnline = false; }
    void SetOptionsOkCaption() override {}
    void SendSettings() override {}
    void SetFunctionButtons(bool) override {}
    void SetOptionsButtons(bool) override {}
    void Changed() override {}
    // Counts each box and answers Ok, so CheckPresetList can tell whether an entry was refused.
    BoxAnswer ShowBox(BoxKind, const Message&, BoxButtons) override {
        ++boxes;
        return BoxAnswer::Ok;
    }
    int boxes = 0;
};

void CheckPresetList(const PresetTable& table, int index) {
    CountingOptionsHost host;
    OptionsPanelModel panel;
    CanPanelModel can;
    ControllerSettings settings = Before();
    OptionsControl options(host, host, panel, can, settings, "/nonexistent-rkx-fuzz/");
    options.UsePresetTable(table);
    options.SelectPreset(index);
    ControllerSettings direct = Before();
    const bool ok = static_cast<bool>(ApplyPreset(direct, table, index));
    // The list also records the chosen index in CAN_Msg_preset_values on success, so the direct
    // result gets the same before the two are compared.
    if (ok) direct.CAN_Msg_preset_values = index;
    if (!(settings == direct)) Fail("the preset list applies differently");
    if (ok != (host.boxes == 0)) Fail("a box was shown for a good entry or none for a bad one");
}

}  // namespace
}  // namespace rkx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rkx;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PresetTableLoad load = ParsePresetTable(text);
    if (!load) {
        if (load.error != preset::kReadError) fuzz::Fail("wrong error text");
        return 0;
    }
    const PresetTable& table = load.table;
    if (table.ColumnCount() < preset::kMinColumns) fuzz::Fail("accepted a narrow table");
    // One row of the table is not a preset, so the names number one fewer than the rows.
    if (static_cast<int>(PresetNames(table).size()) != table.RowCount() - 1) {
        fuzz::Fail("one list entry per preset row expected");
    }
    // Tries -1 and every index up to min(RowCount, 6), one past the last preset row: with 3 rows,
    // -1 through 3.
    const int last = std::min(table.RowCount(), 6);
    for (int index = -1; index <= last; ++index) fuzz::CheckApply(table, index);
    // Index 1 when there are at least three rows, otherwise RowCount - 2: 0 for two rows, -1 for
    // one.
    fuzz::CheckPresetList(table, std::min(table.RowCount() - 2, 1));
    return 0;
}
