// Our Base64 conversions and text codec side by side with OpenSSL's block codec on the
// same buffers, and the peak memory of building one upload body.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <openssl/evp.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>

#include "server/codec/Base64.h"
#include "server/codec/TextCodec.h"
#include "server/protocol/Commands.h"
#include "server/protocol/RequestBody.h"

namespace {

// Live and peak bytes of the whole program, for the memory benchmark.
std::atomic<std::size_t> liveBytes{0};
// Raised by Count and not lowered by a free; the memory benchmark resets it by hand. Both counters
// are constant-initialized, so they are ready for allocations made by static constructors before
// main.
std::atomic<std::size_t> peakBytes{0};

// Adds a fresh block to the live total and lifts the peak if needed; a null block becomes
// std::bad_alloc, so operator new below never returns null.
void Count(void* block) {
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    // The usable size can exceed the size asked for; operator delete subtracts the same measure,
    // so the total balances.
    const std::size_t live = liveBytes += malloc_usable_size(block);
    std::size_t peak = peakBytes.load();
    // A failed exchange reloads peak with the current value, so the loop ends once this thread has
    // stored its total or another has stored one at least as high.
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
}

}  // namespace

void* operator new(std::size_t size) {
    // malloc(0) may return null, which Count would take for a failure.
    void* block = std::malloc(size == 0 ? 1 : size);
    Count(block);
    return block;
}

void operator delete(void* block) noexcept {
    if (block != nullptr) {
        // The size has to be read before the block is freed.
        liveBytes -= malloc_usable_size(block);
        std::free(block);
    }
}

void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}

namespace {

using velmora::ByteBuffer;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// The fixed seed gives the same bytes on every run. Only whole 8-byte words are filled: a length
// of 20 would leave the last 4 bytes zero, while the lengths used here are multiples of 8.
std::string RandomBytes(std::size_t length) {
    std::mt19937_64 random(42);
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i + 8 <= length; i += 8) {
        const std::uint64_t word = random();
        std::memcpy(bytes.data() + i, &word, 8);
    }
    return bytes;
}

// The first call builds both buffers, whichever length it asks for. Any length other than 1 MiB
// gets the 16 MiB one.
const std::string& Bytes(std::size_t length) {
    static const std::string small = RandomBytes(kMiB);
    static const std::string large = RandomBytes(16 * kMiB);
    return length == kMiB ? small : large;
}

// The length is that of the raw bytes, not of the Base64 text, which is about a third longer.
const std::string& Text(std::size_t length) {
    static const std::string small = velmora::Base64Encode(Bytes(kMiB).data(), kMiB);
    static const std::string large = velmora::Base64Encode(Bytes(16 * kMiB).data(), 16 * kMiB);
    return length == kMiB ? small : large;
}

// Needs the finished loop's iteration count, since SetBytesProcessed takes the total. Callers pass
// the input size, so decoders are rated by encoded bytes, not by decoded ones.
void Throughput(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void Base64Encode(benchmark::State& state) {
    const std::string& bytes = Bytes(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::Base64Encode(bytes.data(), bytes.size()));
    }
    Throughput(state, bytes.size());
}

void OpenSSL_EVP_EncodeBlock(benchmark::State& state) {
    const std::string& bytes = Bytes(state.range(0));
    // Room for 4 characters per 3 bytes, plus 8 for the padded last group and the terminating
    // zero: 1 MiB needs 1398104 + 1 and gets 1398108.
    std::string text(bytes.size() / 3 * 4 + 8, '\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(EVP_EncodeBlock(
            reinterpret_cast<unsigned char*>(text.data()),
            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size())));
        // DoNotOptimize sees only the returned length; this makes the writes to the buffer count
        // as used.
        benchmark::ClobberMemory();
    }
    Throughput(state, bytes.size());
}

void Base64Decode(benchmark::State& state) {
    const std::string& text = Text(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::Base64Decode(text));
    }
    Throughput(state, text.size());
}

void dataWithBase64EncodedString(benchmark::State& state) {
    const std::string& text = Text(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::dataWithBase64EncodedString(text));
    }
    Throughput(state, text.size());
}

void OpenSSL_EVP_DecodeBlock(benchmark::State& state) {
    const std::string& text = Text(state.range(0));
    std::string bytes(text.size() / 4 * 3 + 8, '\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(EVP_DecodeBlock(
            reinterpret_cast<unsigned char*>(bytes.data()),
            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())));
        benchmark::ClobberMemory();
    }
    Throughput(state, text.size());
}

void EncodeRequest(benchmark::State& state) {
    const std::string& bytes = Bytes(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::EncodeRequest(bytes));
    }
    Throughput(state, bytes.size());
}

void DecodeReply(benchmark::State& state) {
    static const std::string small = velmora::EncodeRequest(Bytes(kMiB));
    static const std::string large = velmora::EncodeRequest(Bytes(16 * kMiB));
    const std::string& body = state.range(0) == static_cast<std::int64_t>(kMiB) ? small : large;
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::DecodeReply(body));
    }
    Throughput(state, body.size());
}

// The "ReCVelmora" command of a 1.5 MiB movie, and the reply record that carries it.
const std::string& MovieCommand() {
    static const std::string command = [] {
        // 1572864 bytes, a multiple of 3, so the Base64 is 2097152 characters with no padding.
        const std::string movie = RandomBytes(3 * kMiB / 2);
        return velmora::protocol::ReCVelmoraCommand(
            7, velmora::Base64Encode(movie.data(), movie.size()),
            "0123456789abcdef0123456789abcdef");
    }();
    return command;
}

void EncodeRequest_Movie1_5MiB(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::EncodeRequest(MovieCommand()));
    }
}

void DecodeReply_Movie1_5MiB(benchmark::State& state) {
    static const std::string body = velmora::EncodeRequest(MovieCommand());
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::DecodeReply(body));
    }
}

// From the recorded movie to the request body: its Base64, the command, the body.
void UploadBodyPeakMemory_Movie2MiB(benchmark::State& state) {
    const std::string bytes = RandomBytes(2 * kMiB);
    const ByteBuffer movie(bytes.begin(), bytes.end());
    const std::string uuid = "0123456789abcdef0123456789abcdef";
    std::size_t peak = 0;
    for (auto _ : state) {
        // The movie and its source bytes are already live here, so the peak leaves them out.
        const std::size_t before = liveBytes.load();
        peakBytes = before;
        std::string body;
        {
            const std::string command =
                velmora::protocol::ReCVelmoraCommand(7, velmora::base64Encoding(movie), uuid);
            // The command is still alive while the body is built, so both count towards the peak.
            body = velmora::protocol::RequestBody(uuid, command);
        }
        benchmark::DoNotOptimize(body.data());
        peak = std::max(peak, peakBytes.load() - before);
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / kMiB;
    state.counters["peak_per_movie_byte"] = static_cast<double>(peak) / movie.size();
}

}  // namespace

// The sizes have to be the two that Bytes, Text and DecodeReply tell apart.
#define SIZES Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMicrosecond)
BENCHMARK(Base64Encode)->SIZES;
BENCHMARK(OpenSSL_EVP_EncodeBlock)->SIZES;
BENCHMARK(Base64Decode)->SIZES;
BENCHMARK(dataWithBase64EncodedString)->SIZES;
BENCHMARK(OpenSSL_EVP_DecodeBlock)->SIZES;
BENCHMARK(EncodeRequest)->SIZES;
BENCHMARK(DecodeReply)->SIZES;
BENCHMARK(EncodeRequest_Movie1_5MiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(DecodeReply_Movie1_5MiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(UploadBodyPeakMemory_Movie2MiB)->Unit(benchmark::kMillisecond)->Iterations(3);
