// The files: a mapping file encoded, parsed, saved (through the crash-safe temporary file)
// and loaded again; the CAN preset table parsed at its real size and larger, and a preset
// applied.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "settings/mapping_file.h"
#include "settings/preset_table.h"

namespace rkx {
namespace {

ControllerSettings BusySettings() {
    ControllerSettings s;
    s.Load_input = 2;
    s.max_pump_current_at_loadinput = 180;
    s.Pump_max = 95;
    s.CAN_Msg_preset_values = 3;
    s.RpmCan.Id = 0x7DF;
    s.RpmCan.Length = 16;
    s.InjCan.flag_Mode = 1;
    s.InjCan.Mode_Num = 17;
    s.PumpCan.Factor = 200;
    return s;
}

// A folder for this process's files; the files stay on whatever disk holds the system's
// temporary folder, as the tool's own files would.
class Folder {
  public:
    Folder()
        : path_(std::filesystem::temp_directory_path() /
                ("rkx-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

void BM_EncodeMappingFile(benchmark::State& state) {
    const ControllerSettings s = BusySettings();
    for (auto _ : state) benchmark::DoNotOptimize(EncodeMappingFile(s, "RKXAAC001"));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(mapping_file::kBytes));
}
BENCHMARK(BM_EncodeMappingFile);

void BM_ParseAndApplyMappingFile(benchmark::State& state) {
    const auto bytes = EncodeMappingFile(BusySettings(), "RKXAAC001");
    for (auto _ : state) {
        const MappingFileLoad load = ParseMappingFile(bytes);
        ControllerSettings s;
        load.file.ApplyRegions(s);
        benchmark::DoNotOptimize(s);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ParseAndApplyMappingFile);

// F3: the whole file written beside the target and renamed over it, then the read-back.
void BM_SaveMappingFile(benchmark::State& state) {
    const Folder folder;
    const auto path = folder / "bench.Rkx";
    const ControllerSettings s = BusySettings();
    for (auto _ : state) {
        if (!SaveMappingFile(path, s, "RKXAAC001") || !CheckMappingFileReadBack(path)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveMappingFile)->Unit(benchmark::kMicrosecond);

// F2: read, check and apply a saved file.
void BM_LoadMappingFile(benchmark::State& state) {
    const Folder folder;
    const auto path = folder / "bench.Rkx";
    SaveMappingFile(path, BusySettings(), "RKXAAC001");
    for (auto _ : state) {
        const MappingFileLoad load = LoadMappingFile(path);
        if (!load) {
            state.SkipWithError("load failed");
            break;
        }
        ControllerSettings s;
        load.file.ApplyRegions(s);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadMappingFile)->Unit(benchmark::kMicrosecond);

// A preset table of `rows` presets, 39 columns, written as the grid platform writes it.
std::string PresetTableText(int rows) {
    std::string text = "No;Name;Note";
    for (int c = 3; c < 39; ++c) text += ";F" + std::to_string(c);
    text += "\r\n";
    const char* signal[] = {"$7DF", "signed", "Motorola", "Signal", "24", "16",
                            "1",    "Intel",  "0",        "8",      "3",  "0"};
    for (int r = 1; r <= rows; ++r) {
        text += std::to_string(r) + ";\"Engine " + std::to_string(r) + " (\"\"diesel\"\")\";";
        for (int k = 0; k < 3; ++k) {
            for (const char* cell : signal) text += std::string(";") + cell;
        }
        text += "\r\n";
    }
    return text;
}

void BM_ParsePresetTable(benchmark::State& state) {
    const std::string text = PresetTableText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const PresetTableLoad load = ParsePresetTable(text);
        if (!load) {
            state.SkipWithError("table rejected");
            break;
        }
        benchmark::DoNotOptimize(load.table.RowCount());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
// The shipped table has about a dozen presets; the larger sizes show how it scales.
BENCHMARK(BM_ParsePresetTable)->Arg(12)->Arg(100)->Arg(1000);

void BM_ApplyPreset(benchmark::State& state) {
    const PresetTableLoad load = ParsePresetTable(PresetTableText(12));
    ControllerSettings s;
    int index = 0;
    for (auto _ : state) {
        if (!ApplyPreset(s, load.table, index)) {
            state.SkipWithError("preset rejected");
            break;
        }
        index = (index + 1) % 12;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ApplyPreset);

}  // namespace
}  // namespace rkx
