/*
 * Renders each effect from a table of layers into 16-bit samples, once, when the bank is built.
 * synthesize sizes a 32-bit buffer to the layer that ends last, addLayer sums each layer into it,
 * and the total is clamped to 16 bits. EffectBank keeps one rendering per effect and player, and
 * afterwards only hands out pointers to them. Pitch, glide and decay are all integer arithmetic,
 * which keeps the samples identical between machines.
 */
#include "sound/effects.h"

#include "players/player.h"

#include <algorithm>
#include <array>

namespace {

enum class Wave : uint8_t { square, pulse, triangle, noise };

// One voice of an effect: a wave gliding from one pitch to another, starting
// `at` milliseconds in, for `ms`, at `level` (of 32767), fading by `halfLifeMs`.
struct Layer {
    Wave wave;
    int32_t startHz;
    int32_t endHz;
    int32_t at;
    int32_t ms;
    int32_t level;
    int32_t halfLifeMs;
};

// A quarter of full scale and so on: several effects may sound at once.
constexpr int32_t loud = 9000;
constexpr int32_t middling = 6000;
constexpr int32_t soft = 3500;

constexpr Layer hitTakenLayers[] = {
    {Wave::noise, 3000, 600, 0, 150, loud, 45},
    {Wave::square, 180, 60, 0, 150, soft, 60},
};
constexpr Layer hitLandedLayers[] = {
    {Wave::triangle, 1200, 1800, 0, 70, loud, 40},
};
// The second note starts at 45 ms, just as the first ends; layers overlap only where their times
// do.
constexpr Layer recruitLayers[] = {
    {Wave::triangle, 1047, 1047, 0, 45, loud, 60},
    {Wave::triangle, 1568, 1568, 45, 75, loud, 50},
};
constexpr Layer mendLayers[] = {
    {Wave::triangle, 523, 1047, 0, 220, loud, 150},
    {Wave::triangle, 1047, 2093, 30, 190, soft, 120},
};
// Four rising notes, 70 ms apart; the last two layers start together at 210 ms, an octave apart.
constexpr Layer chargedLayers[] = {
    {Wave::pulse, 523, 523, 0, 70, middling, 200}, {Wave::pulse, 659, 659, 70, 70, middling, 200},
    {Wave::pulse, 784, 784, 140, 70, middling, 200}, {Wave::pulse, 1047, 1047, 210, 270, middling, 120},
    {Wave::triangle, 2093, 2093, 210, 270, soft, 120},
};
constexpr Layer outLayers[] = {
    {Wave::square, 660, 110, 0, 600, middling, 300},
    {Wave::noise, 800, 200, 0, 300, soft, 100},
};
constexpr Layer winnerLayers[] = {
    {Wave::triangle, 392, 392, 0, 120, loud, 400},   {Wave::triangle, 523, 523, 120, 120, loud, 400},
    {Wave::triangle, 659, 659, 240, 120, loud, 400}, {Wave::triangle, 784, 784, 360, 500, loud, 250},
    {Wave::pulse, 392, 392, 360, 500, soft, 250},
};
constexpr Layer newMatchLayers[] = {
    {Wave::triangle, 523, 523, 0, 90, loud, 200},
    {Wave::triangle, 784, 784, 90, 160, loud, 100},
};

struct Score {
    const Layer* layers;
    int count;
};

// Takes the count from the array's type, so a layer added to a table above is picked up without a
// number to update.
template <size_t N>
constexpr Score scoreOf(const Layer (&layers)[N])
{
    return Score{layers, static_cast<int>(N)};
}

// In the order of Effect.
constexpr std::array<Score, effectCount> scores = {
    scoreOf(hitTakenLayers), scoreOf(hitLandedLayers), scoreOf(recruitLayers), scoreOf(mendLayers),
    scoreOf(chargedLayers),  scoreOf(outLayers),       scoreOf(winnerLayers),  scoreOf(newMatchLayers),
};

// 48 samples a millisecond, so 150 ms is 7200. The division comes first, and is exact only while
// soundRate is a multiple of 1000.
constexpr int32_t samplesIn(int32_t ms)
{
    return ms * (soundRate / 1000);
}

// The phase step of a pitch: a whole cycle is 2^32.
constexpr uint32_t phaseStep(int64_t hz)
{
    // The shift needs the 64-bit hz. 1200 Hz gives 107374182, so about 40 samples make a cycle, as
    // 48000 / 1200 says.
    return static_cast<uint32_t>((hz << 32) / soundRate);
}

// Attack and release ramps, so that no voice starts or stops with a click.
constexpr int32_t rampSamples = samplesIn(3);

// Adds one layer into mix on top of what is there; mix must already reach the layer's last sample,
// as synthesize makes sure.
void addLayer(const Layer& layer, int pitchQuarters, std::vector<int32_t>& mix)
{
    const int32_t start = samplesIn(layer.at);
    const int32_t length = samplesIn(layer.ms);
    // The pitch is scaled in whole hertz, rounding down: 1047 at 5 quarters becomes 1308.
    const int64_t fromStep = phaseStep(static_cast<int64_t>(layer.startHz) * pitchQuarters / 4);
    const int64_t toStep = phaseStep(static_cast<int64_t>(layer.endHz) * pitchQuarters / 4);
    // The level in 1/65536ths, halved every half-life: each sample keeps 1 - 1/k of it.
    const int64_t keepDivisor = std::max<int64_t>(1, static_cast<int64_t>(samplesIn(layer.halfLifeMs)) * 100 / 69);
    int64_t envelope = int64_t{1} << 16;
    uint32_t phase = 0;
    uint16_t noise = 0xace1;  // the shift register's own seed
    int32_t noiseValue = 0;
    for (int32_t t = 0; t < length; ++t) {
        // A straight line from one step to the other. A falling glide makes the difference
        // negative, and its product with t can outgrow 32 bits, hence the signed 64-bit values.
        const uint32_t step = static_cast<uint32_t>(fromStep + (toStep - fromStep) * t / length);
        const uint32_t before = phase;
        // Unsigned overflow is the end of a cycle; the noise wave detects it by phase falling
        // below before.
        phase += step;
        int32_t wave = 0;
        switch (layer.wave) {
            case Wave::square:
                wave = phase < 0x80000000u ? 32767 : -32767;
                break;
            case Wave::pulse:
                // High for a quarter of the cycle, against half for the square.
                wave = phase < 0x40000000u ? 32767 : -32767;
                break;
            case Wave::triangle: {
                const int32_t p = static_cast<int32_t>(phase >> 16);  // 0 to 65535
                // Climbs from -32767 at p = 0 to 32767 at p = 32767, then falls back to -32767 at
                // p = 65535.
                wave = p < 32768 ? p * 2 - 32767 : 32767 - (p - 32768) * 2;
                break;
            }
            case Wave::noise:
                // A new random level each time the phase wraps: noise pitched by the glide.
                if (phase < before) {
                    // Bits 0, 2, 3 and 5 are combined into the bit shifted in at the top. From
                    // 0xace1 that bit is 0, so the register becomes 0x5670 and the level 22128 -
                    // 32768 = -10640. A register at zero would stay there, so the seed must not be
                    // zero.
                    const uint16_t bit = static_cast<uint16_t>((noise ^ (noise >> 2) ^ (noise >> 3) ^ (noise >> 5)) & 1u);
                    noise = static_cast<uint16_t>((noise >> 1) | (bit << 15));
                    noiseValue = static_cast<int32_t>(noise) - 32768;
                }
                wave = noiseValue;
                break;
        }
        // Zero on the first and last sample and at most 144, so the voice reaches its full
        // amplitude 3 ms in.
        const int32_t ramp = std::min({t, length - 1 - t, rampSamples});
        const int64_t amplitude = static_cast<int64_t>(layer.level) * envelope >> 16;
        mix[static_cast<size_t>(start + t)] +=
            static_cast<int32_t>(static_cast<int64_t>(wave) * amplitude / 32767 * ramp / rampSamples);
        // 69/100 stands for the natural logarithm of 2. A 45 ms half-life is 2160 samples and
        // gives a divisor of 3130; 2160 such cuts leave about half.
        envelope -= envelope / keepDivisor;
    }
}

// voices has room for two players, and the constructor fills it up to playerCount.
static_assert(playerCount == 2, "a voice for each player");

}  // namespace

std::vector<int16_t> synthesize(Effect effect, int pitchQuarters)
{
    const Score& score = scores[static_cast<size_t>(effect)];
    int32_t length = 0;
    // The end of the last layer to finish, whatever the table's order: for chargedLayers 210 + 270
    // = 480 ms, or 23040 samples.
    for (int i = 0; i < score.count; ++i)
        length = std::max(length, samplesIn(score.layers[i].at + score.layers[i].ms));
    std::vector<int32_t> mix(static_cast<size_t>(length));
    for (int i = 0; i < score.count; ++i)
        addLayer(score.layers[i], pitchQuarters, mix);
    std::vector<int16_t> samples(mix.size());
    // Clamped only after all layers are summed, so a passing peak between layers does not distort
    // the total.
    std::transform(mix.begin(), mix.end(), samples.begin(),
                   [](int32_t value) { return static_cast<int16_t>(std::clamp(value, -32767, 32767)); });
    return samples;
}

EffectBank::EffectBank()
{
    for (int e = 0; e < effectCount; ++e) {
        const auto effect = static_cast<Effect>(e);
        // Player 0 gets ratio 4 and player 1 ratio 5; newMatch belongs to neither, so both its
        // copies are the same.
        for (int player = 0; player < playerCount; ++player)
            voices[e][player] = synthesize(effect, effect == Effect::newMatch ? 4 : 4 + player);
    }
}

EffectSound EffectBank::sound(Effect effect, int player) const
{
    // Any player but 1, including the -1 of the match's own sounds, gets the first voice. The
    // pointer returned leads into the bank, which must outlive its use.
    const std::vector<int16_t>& samples = voices[static_cast<size_t>(effect)][player == 1 ? 1 : 0];
    return EffectSound{samples.data(), static_cast<int32_t>(samples.size())};
}

int32_t EffectBank::longest() const
{
    size_t most = 0;
    for (const auto& effect : voices)
        for (const auto& voice : effect)
            most = std::max(most, voice.size());
    return static_cast<int32_t>(most);
}
