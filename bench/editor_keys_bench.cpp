// The editor's key overlay.
// `keys_vs_pass`: key segments made from a 10-minute log of 20,000 presses (all keys, typed
// text and shortcuts, read through the US layout) beside one pass over the log that copies each
// press's time, code, modifiers and characters.
// `keycaps_vs_draw`: a three-key chord drawn onto a 1080p frame by the keys painter (the
// moment's caps found and labelled, the cached picture placed and laid over the frame) beside
// one QPainter drawImage of that cached picture.
#include "editor/tracks/keys/recording_key_names.h"
#include "editor/tracks/keys/recording_key_segments.h"
#include "editor/tracks/keys/recording_keys_painter.h"

#include <QPainter>

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<RecordingKeysTrack::Press> tenMinutesOfPresses()
{
    std::vector<RecordingKeysTrack::Press> presses;
    const QString letters = QStringLiteral("asdfhgzxcvbqwery");
    for (int i = 0; i < 20'000; ++i) {
        RecordingKeysTrack::Press press;
        press.t = i * 0.03;
        press.down = i % 2 == 0;
        const int kind = (i / 2) % 40;
        press.code = kind == 39 ? 36 : (i / 2) % 16;
        press.modifiers = kind == 20 ? RecordingKeyModifiers::command : 0;
        press.characters = kind == 39 ? QString() : QString(letters.at(int(press.code)));
        press.typed = press.characters;
        presses.push_back(press);
    }
    return presses;
}

void BM_KeySegmentsBesideOnePass(benchmark::State& state)
{
    const std::vector<RecordingKeysTrack::Press> presses = tenMinutesOfPresses();
    const std::optional<QString> layout = QStringLiteral("com.apple.keylayout.US");
    Clock::duration making{};
    Clock::duration passing{};
    for (auto _ : state) {
        const auto a = Clock::now();
        const RecordingKeySegmentList segments = RecordingKeySegments::make(
            presses, [&](const RecordingKeysTrack::Press& press) { return RecordingKeyText::text(press, layout); },
            RecordingKeysMode::all, 0.6, 1.5, 600);
        benchmark::DoNotOptimize(segments.data());
        const auto b = Clock::now();
        std::vector<RecordingKeyStroke> copied;
        copied.reserve(presses.size());
        for (const RecordingKeysTrack::Press& press : presses)
            copied.push_back({press.t, press.code, press.modifiers, press.characters});
        benchmark::DoNotOptimize(copied.data());
        const auto c = Clock::now();
        making += b - a;
        passing += c - b;
    }
    state.counters["keys_vs_pass"] = double(passing.count()) / double(making.count());
}
// goal: BM_KeySegmentsBesideOnePass keys_vs_pass >= 0.2
BENCHMARK(BM_KeySegmentsBesideOnePass)->Unit(benchmark::kMillisecond);

void BM_KeyCapsBesideDrawImage(benchmark::State& state)
{
    const QSize size(1920, 1080);
    RecordingKeySegment chord;
    chord.start = 0;
    chord.end = 100;
    chord.keys = {{0, 59, 0, {}}, {0.1, 56, RecordingKeyModifiers::control, {}},
                  {0.2, 1, RecordingKeyModifiers::control | RecordingKeyModifiers::shift, QStringLiteral("S")}};
    const RecordingKeysSegmentsPainter painter({chord}, RecordingKeysLook(), size);
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(30, 60, 120));
    const std::optional<RecordingKeysPainter::Showing> first = painter.showing(50, 1, std::nullopt);
    if (!first) {
        state.SkipWithError("no caps");
        return;
    }
    Clock::duration caps{};
    Clock::duration drawn{};
    double time = 1;
    for (auto _ : state) {
        const auto a = Clock::now();
        {
            const std::optional<RecordingKeysPainter::Showing> showing = painter.showing(time, 1, std::nullopt);
            QPainter over(&frame);
            over.drawImage(QPointF(std::round(showing->box.left() - showing->content.left()),
                                   std::round(showing->box.top() - showing->content.top())),
                           showing->picture);
        }
        benchmark::DoNotOptimize(frame.constBits());
        const auto b = Clock::now();
        {
            QPainter over(&frame);
            over.drawImage(QPointF(1400, 900), first->picture);
        }
        benchmark::DoNotOptimize(frame.constBits());
        const auto c = Clock::now();
        caps += b - a;
        drawn += c - b;
        time += 1.0 / 30;
    }
    state.counters["keycaps_vs_draw"] = double(drawn.count()) / double(caps.count());
}
// goal: BM_KeyCapsBesideDrawImage keycaps_vs_draw >= 0.5
BENCHMARK(BM_KeyCapsBesideDrawImage)->Unit(benchmark::kMicrosecond);

} // namespace
