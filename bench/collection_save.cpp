// The collection save file: one durable save (atomic replace with fsync, backup link) and one
// load, for the shipped collection and for collections of 1,000 and 10,000 pictures.
// Targets: shipped save p99 <= 2 ms, shipped load <= 0.5 ms; 10,000 pictures: save and load
// <= 20 ms each. The files live under $BEADLOOM_BENCH_DIR when set, else the temporary folder.

#include "collection/PlayerCollection.h"
#include "collection/SaveSystem.h"
#include "collection/ShippedCollection.h"
#include "engine/DataFolder.h"
#include "engine/Debug.h"
#include "engine/Resources.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Builds the collection to be saved. A count of 0 stands for the shipped one, which needs the
// resource root set first; other counts give generated pictures, fifty to a category, so 1,000
// pictures make 20 categories.
beadloom::PlayerCollection Collection(int pictures) {
    beadloom::PlayerCollection c;
    if (pictures == 0) {
        engine::Resources::SetRoot(BEADLOOM_ASSETS_DIR);
        c.categories = beadloom::ShippedCollection::Build();
        return c;
    }
    for (int i = 0; i < pictures; ++i) {
        // True at i = 0 as well, so a category exists before the first categories.back() below.
        if (i % 50 == 0) {
            c.SaveCategoriesData("Category " + std::to_string(i / 50), "cat" + std::to_string(i / 50));
        }
        c.categories.back().AddCollectionData("picture_" + std::to_string(i),
                                              "Picture number " + std::to_string(i),
                                              c.categories.back().categoryID, 150);
        c.categories.back().collectionData.back().isCompleted = i % 3 == 0;
    }
    return c;
}

// Sorts the caller's samples in place and needs at least one. With 300 samples p50 is element 150
// and p99 element 297, leaving two slower ones above it.
void Report(benchmark::State& state, const char* what, std::vector<double>& us, double targetUs) {
    std::sort(us.begin(), us.end());
    const double p50 = us[us.size() / 2];
    const double p99 = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["p50_us"] = p50;
    state.counters["p99_us"] = p99;
    state.counters["target_us"] = targetUs;
    std::printf("%s of %lld pictures (0: shipped): p50 %.1f us, p99 %.1f us (target %.0f us)\n", what,
                static_cast<long long>(state.range(0)), p50, p99, targetUs);
}

void Run(benchmark::State& state, bool save) {
    const int pictures = static_cast<int>(state.range(0));
    const char* env = std::getenv("BEADLOOM_BENCH_DIR");
    // An empty variable counts as unset. The process id keeps the folders of benches running at
    // the same time apart.
    const auto folder = (env != nullptr && *env != '\0' ? std::filesystem::path(env)
                                                        : std::filesystem::temp_directory_path()) /
                        ("beadloom_collection_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    engine::DataFolder::SetOverride(folder);
    engine::Debug::SetQuiet(true);
    beadloom::PlayerCollection c = Collection(pictures);
    // Untimed save: it gives the load runs a file to read, and the first timed save an existing
    // file to replace.
    beadloom::SaveSystem::SaveProgress(c);
    std::vector<double> us;
    for (auto _ : state) {
        // Each iteration is timed by hand because percentiles need the single samples, not the
        // mean the library reports.
        const auto start = std::chrono::steady_clock::now();
        if (save) {
            // Flips one picture so that each save differs in content from the one before; this
            // needs a first category with a picture in it.
            c.categories[0].collectionData[0].isCompleted = !c.categories[0].collectionData[0].isCompleted;
            benchmark::DoNotOptimize(beadloom::SaveSystem::SaveProgress(c));
        } else {
            auto loaded = beadloom::SaveSystem::LoadCollection();
            benchmark::DoNotOptimize(loaded);
        }
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    // From 10,000 pictures up, saving and loading share the 20 ms target; below that the shipped
    // figures apply, 2 ms or 0.5 ms. The 1,000 case has no target of its own and reports 0.
    const double target = pictures >= 10'000 ? 20'000.0 : save ? 2'000.0 : 500.0;
    Report(state, save ? "save" : "load", us, pictures == 1000 ? 0.0 : target);
    // The override is dropped before its folder is deleted. Later runs in this process use the
    // same path, so the removal lets each start without the files of the previous one.
    engine::DataFolder::SetOverride({});
    std::filesystem::remove_all(folder);
}

void BM_CollectionSave(benchmark::State& state) {
    Run(state, true);
}
void BM_CollectionLoad(benchmark::State& state) {
    Run(state, false);
}

// 0: the shipped collection.
BENCHMARK(BM_CollectionSave)->Arg(0)->Arg(1000)->Arg(10000)->Iterations(300)->Unit(benchmark::kMicrosecond);
// The fixed count gives the percentiles the same 300 samples in each case, and spares the trial
// runs the library would otherwise make to choose a count, each of which would print a report.
BENCHMARK(BM_CollectionLoad)->Arg(0)->Arg(1000)->Arg(10000)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
