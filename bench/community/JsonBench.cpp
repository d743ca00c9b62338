// The pin-list reader side by side with RapidJSON's wide-character DOM and nlohmann::json,
// each reading the same UTF-8 texts of [name, longitude, latitude] triples into a tree and
// releasing it; and the peak memory each takes per triple.

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>

#include "bench/community/LiveBytes.h"
#include "community/json/Json.h"

namespace {

// RapidJSON's plain allocator, counted.
class CountingAllocator {
  public:
    static const bool kNeedFree = true;
    void* Malloc(std::size_t size) {
        return size == 0 ? nullptr : velmora::bench::CountedMalloc(size);
    }
    void* Realloc(void* block, std::size_t, std::size_t size) {
        if (size == 0) {
            velmora::bench::CountedFree(block);
            return nullptr;
        }
        return velmora::bench::CountedRealloc(block, size);
    }
    static void Free(void* block) { velmora::bench::CountedFree(block); }
};

using WideDocument = rapidjson::GenericDocument<rapidjson::UTF16<wchar_t>,
                                                rapidjson::MemoryPoolAllocator<CountingAllocator>,
                                                CountingAllocator>;

// A pin list as the server sends it: names of a few words, some with accented letters,
// and the two coordinates written with six decimals.
std::string PinList(int triples) {
    static const char* const kNames[] = {"Mario Rossi",
                                         "Zo\xC3\xAB",
                                         "Jos\xC3\xA9 Garc\xC3\xAD"
                                         "a",
                                         "radio_fan_42",
                                         "K\xC3\xB6nig",
                                         "Anna"};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> longitude(-180, 180);
    std::uniform_real_distribution<float> latitude(-90, 90);
    std::string text = "[";
    char coordinates[64];
    for (int i = 0; i < triples; ++i) {
        std::snprintf(coordinates, sizeof coordinates, "\"%f\",\"%f\"",
                      static_cast<double>(longitude(random)),
                      static_cast<double>(latitude(random)));
        text += i == 0 ? "[\"" : ",[\"";
        text += kNames[i % std::size(kNames)];
        // Appended piece by piece: GCC 12 at -O3 warns falsely on " " + std::string.
        text += ' ';
        text += std::to_string(i);
        text += "\",";
        text += coordinates;
        text += ']';
    }
    return text + "]";
}

const std::string& Text(int triples) {
    static const std::string small = PinList(10000);
    static const std::string large = PinList(100000);
    return triples == 10000 ? small : large;
}

// Runs read (which parses the text, checks it and releases its tree) and reports the
// throughput, and the peak of live bytes per triple in one run counted apart.
template <typename Read>
void Measure(benchmark::State& state, Read read) {
    const int triples = static_cast<int>(state.range(0));
    const std::string& text = Text(triples);
    bool whole = false;
    // On a thread of its own, which holds no memory kept from earlier texts, so that all the
    // memory the tree takes is counted.
    std::thread([&] {
        velmora::bench::StartCounting();
        whole = read(text, triples);
        velmora::bench::StopCounting();
    }).join();
    if (!whole) {
        state.SkipWithError("the text was not read whole");
        return;
    }
    state.counters["peak_bytes_per_triple"] =
        static_cast<double>(velmora::bench::PeakBytes()) / triples;
    for (auto _ : state) {
        benchmark::DoNotOptimize(read(text, triples));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * triples);
}

void ParseJsonArray(benchmark::State& state) {
    Measure(state, [](const std::string& text, int triples) {
        const auto elements = velmora::ParseJsonArray(text);
        return elements.size() == static_cast<std::size_t>(triples) &&
               velmora::JsonArrayOf(elements[elements.size() - 1]).size() == 3;
    });
}

void RapidJson_WideDom(benchmark::State& state) {
    Measure(state, [](const std::string& text, int triples) {
        WideDocument document;
        document.Parse<rapidjson::kParseDefaultFlags, rapidjson::UTF8<>>(text.c_str());
        return !document.HasParseError() && document.IsArray() &&
               document.Size() == static_cast<rapidjson::SizeType>(triples) &&
               document[document.Size() - 1].Size() == 3;
    });
}

void Nlohmann_Json(benchmark::State& state) {
    Measure(state, [](const std::string& text, int triples) {
        const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
        return document.is_array() && document.size() == static_cast<std::size_t>(triples) &&
               document.back().size() == 3;
    });
}

}  // namespace

#define TRIPLES Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK(ParseJsonArray)->TRIPLES;
BENCHMARK(RapidJson_WideDom)->TRIPLES;
BENCHMARK(Nlohmann_Json)->TRIPLES;
