// The pixel routines over a 3200 by 3200 picture (a 100 by 100 map), the vector routines
// against the plain ones. Bytes per second count the destination pixels written.
#include "core/render/ABitmapFilters32.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace orv;

// At 4 bytes a pixel a picture of this side holds 3200 * 3200 * 4 = 40,960,000 bytes, which is
// what Count reports for one pass over it.
constexpr int32_t kSide = 3200;

// A map-like picture: random colours with a quarter of white (key) pixels.
const TABitmap &Picture() {
  // Built on the first call and then shared by the benchmarks. It is const, so the ones that
  // change pixels in place work on a copy, made before their timed loop.
  static const TABitmap picture = [] {
    TABitmap b(kSide, kSide);
    // The fixed seed gives the same pixels in every run, so timings of different runs and of the
    // two variants compare like with like.
    std::mt19937 random(1);
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x) {
        // The mask clears the top byte, as in the key value below.
        uint32_t v = uint32_t(random()) & 0x00FFFFFF;
        // A second number is drawn for the key test: its two low bits are both zero one time in
        // four. The white written then is the clWhite that the keyed benchmarks pass.
        b.SetPixel(x, y, (random() & 3) == 0 ? 0x00FFFFFF : v);
      }
    return b;
  }();
  return picture;
}

// Call it after the timed loop, when the number of passes is known. The product is taken in 64
// bits: 100 passes over a 3200 square are already 4,096,000,000 bytes, too many for int32_t.
void Count(benchmark::State &state, const TABitmap &dest) {
  state.SetBytesProcessed(int64_t(state.iterations()) * dest.Width() * dest.Height() * 4);
}

// Simd is a compile-time constant, so choosing the routine costs nothing that differs between the
// variants. Both routines must have the same signature for the conditional to compile.
template <bool Simd> void BM_FillColor(benchmark::State &state) {
  TABitmap dest = Picture();
  for (auto _ : state) {
    (Simd ? filters_simd::FillColor : filters_ref::FillColor)(dest, 1, 2, 3);
    // Makes the compiler treat the written pixels as read, so that it can't drop the stores of a
    // pass whose result nobody uses.
    benchmark::ClobberMemory();
  }
  Count(state, dest);
}

// The byte count covers the whole destination, including the places of the key pixels.
template <bool Simd> void BM_DrawTransparent(benchmark::State &state) {
  const TABitmap &src = Picture();
  TABitmap dest(kSide, kSide);
  for (auto _ : state) {
    (Simd ? filters_simd::DrawTransparent : filters_ref::DrawTransparent)(src, 0, 0, kSide, kSide,
                                                                          0, 0, dest, clWhite);
    benchmark::ClobberMemory();
  }
  Count(state, dest);
}

// The destination isn't reset between passes, so each pass blends over what the last one left.
template <bool Simd> void BM_DrawBlended(benchmark::State &state) {
  const TABitmap &src = Picture();
  TABitmap dest(kSide, kSide);
  for (auto _ : state) {
    (Simd ? filters_simd::DrawBlended : filters_ref::DrawBlended)(src, 0, 0, kSide, kSide, 0, 0,
                                                                  dest, clWhite, 128);
    benchmark::ClobberMemory();
  }
  Count(state, dest);
}

// Tints in place and repeatedly: only the first pass sees the colours of Picture().
template <bool Simd> void BM_Tint(benchmark::State &state) {
  TABitmap dest = Picture();
  for (auto _ : state) {
    (Simd ? filters_simd::Tint : filters_ref::Tint)(dest, 0, 0, kSide, kSide, clBlack, 128);
    benchmark::ClobberMemory();
  }
  Count(state, dest);
}

// Argument: the destination side; 1600 is zoom 16, 3200 zoom 32, 6400 zoom 64.
template <bool Simd> void BM_StretchNearest(benchmark::State &state) {
  const TABitmap &src = Picture();
  const int32_t side = int32_t(state.range(0));
  TABitmap dest(side, side);
  for (auto _ : state) {
    (Simd ? filters_simd::StretchNearest : filters_ref::StretchNearest)(side, side, src, 0, 0,
                                                                        kSide, kSide, 0, 0, dest);
    benchmark::ClobberMemory();
  }
  // Counting destination bytes makes the sizes comparable: a pass writes 10,240,000 bytes at side
  // 1600 and 163,840,000 at 6400, though the source rectangle is the same.
  Count(state, dest);
}

// Same source and sides as BM_StretchNearest, so the two filters can be compared size by size.
template <bool Simd> void BM_StretchBilinear(benchmark::State &state) {
  const TABitmap &src = Picture();
  const int32_t side = int32_t(state.range(0));
  TABitmap dest(side, side);
  for (auto _ : state) {
    (Simd ? filters_simd::StretchBilinear : filters_ref::StretchBilinear)(side, side, src, 0, 0,
                                                                          kSide, kSide, 0, 0, dest);
    benchmark::ClobberMemory();
  }
  Count(state, dest);
}

// The shared prefix lets one benchmark filter, such as FillColor, run a routine's two variants
// side by side.
BENCHMARK(BM_FillColor<false>)->Name("FillColor/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillColor<true>)->Name("FillColor/simd")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTransparent<false>)
    ->Name("DrawTransparent/reference")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTransparent<true>)->Name("DrawTransparent/simd")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawBlended<false>)->Name("DrawBlended/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawBlended<true>)->Name("DrawBlended/simd")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tint<false>)->Name("Tint/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tint<true>)->Name("Tint/simd")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchNearest<false>)
    ->Name("StretchNearest/reference")
    ->Arg(1600)
    ->Arg(3200)
    ->Arg(6400)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchNearest<true>)
    ->Name("StretchNearest/simd")
    ->Arg(1600)
    ->Arg(3200)
    ->Arg(6400)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchBilinear<false>)
    ->Name("StretchBilinear/reference")
    ->Arg(1600)
    ->Arg(3200)
    ->Arg(6400)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchBilinear<true>)
    ->Name("StretchBilinear/simd")
    ->Arg(1600)
    ->Arg(3200)
    ->Arg(6400)
    ->Unit(benchmark::kMillisecond);

} // namespace
