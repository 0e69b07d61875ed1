#include <benchmark/benchmark.h>

#include <memory>

#include "platform/SpriteBatch.h"

namespace {

Texture makeTexture(int w, int h, bool keyed)
{
    Texture t;
    t.width = w;
    t.height = h;
    t.texels.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // On wide textures x * 7 runs past 255 and spills into the alpha bits, which are
            // already full, so the texel stays opaque.
            uint32_t argb = 0xFF000000u | static_cast<uint32_t>((x * 7) << 16 | (y * 5) << 8 | (x ^ y));
            if (keyed && (x + y) % 5 == 0)
                argb = 0;  // the transparent surround of a sprite
            t.texels[static_cast<size_t>(y) * w + x] = argb;
        }
    t.noteAlphaLevels();  // as the loader does
    return t;
}

// One busy match frame: the stage background, about 150 cell-sized sprites
// (blocks, items, bombs, players, some half-transparent), and a few turned
// blast pieces.
// Each frame on a cleared frame (0), or, as the game begins its frames, on
// the frame before, whose stage is copied back only where that frame drew
// (1); and so with the first hundred sprites opaque blocks lying where they
// lay the frame before (2).
void composeMatchFrame(benchmark::State& state)
{
    const bool overTheLast = state.range(0) != 0;
    const bool blocksStay = state.range(0) == 2;
    auto batch = std::make_unique<SpriteBatch>();
    const Texture stage = makeTexture(320, 240, false);
    const Texture sprites = makeTexture(256, 128, true);
    const Texture blocks = makeTexture(256, 128, false);
    constexpr int Blocks = 100;
    for (auto _ : state) {
        if (overTheLast) {
            batch->beginCleared(0xFF000000u);
        } else {
            batch->clear(0xFF000000u);
            batch->begin();
        }
        batch->draw(stage, nullptr, nullptr, 0xFFFFFFFFu);
        for (int i = 0; i < 150; ++i) {
            const SourceRect src{(i % 16) * 16, (i / 16 % 8) * 16, (i % 16) * 16 + 16, (i / 16 % 8) * 16 + 16};
            const DrawPos pos{static_cast<float>(24 + (i % 17) * 16), static_cast<float>(48 + (i / 17 % 11) * 16)};
            if (blocksStay && i < Blocks)
                batch->draw(blocks, &src, &pos, 0xFFFFFFFFu);
            else
                batch->draw(sprites, &src, &pos, i % 10 == 0 ? 0x80FFFFFFu : 0xFFFFFFFFu);
        }
        for (int i = 0; i < 8; ++i) {
            const SourceRect src{0, 0, 16, 16};
            batch->drawRotated(sprites, src, DrawPos{static_cast<float>(40 + i * 32), 120.0f}, DrawPos{8, 8},
                               1.5707964f * static_cast<float>(i % 4), 0xFFFFFFFFu);
        }
        batch->end();
        benchmark::DoNotOptimize(batch->pixels());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(composeMatchFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void drawOneOpaqueBackground(benchmark::State& state)
{
    auto batch = std::make_unique<SpriteBatch>();
    const Texture stage = makeTexture(320, 240, false);
    // Begun once outside the loop, so the timing covers the draw alone.
    batch->begin();
    for (auto _ : state) {
        batch->draw(stage, nullptr, nullptr, 0xFFFFFFFFu);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(drawOneOpaqueBackground)->Unit(benchmark::kMicrosecond);

void drawTurnedSprite(benchmark::State& state)
{
    auto batch = std::make_unique<SpriteBatch>();
    const Texture sprites = makeTexture(64, 64, true);
    batch->begin();
    for (auto _ : state) {
        // 0.3 radians is about 17 degrees, so unlike the quarter turns above the sprite's edges
        // lie aslant the pixel grid.
        batch->drawRotated(sprites, SourceRect{0, 0, 16, 16}, DrawPos{100, 100}, DrawPos{8, 8}, 0.3f, 0xFFFFFFFFu);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(drawTurnedSprite)->Unit(benchmark::kNanosecond);

}  // namespace
