#include "editor/tracks/captions/recording_sphinx_speech.h"

#include "editor/recording_speech_map.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <QTimer>

#include <pocketsphinx.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const char* const systemModels = "/usr/share/pocketsphinx/model";

// Samples handed to the recogniser between two looks at the cancel flag: half a second.
constexpr std::size_t slice = RecordingSphinxSpeech::modelRate / 2;

// The model folders of one language, named by its lower-case identifier ("en-us"): the
// acoustic model, the language model and the dictionary.
struct Files {
    QString acoustic;
    QString language;
    QString dictionary;
};

Files filesOf(const QString& folder)
{
    const QString name = QFileInfo(folder).fileName();
    return {folder + '/' + name, folder + '/' + name + ".lm.bin", folder + '/' + QStringLiteral("cmudict-") + name + ".dict"};
}

bool complete(const Files& files)
{
    return QFileInfo(files.acoustic + "/mdef").isFile() && QFileInfo(files.language).isFile()
           && QFileInfo(files.dictionary).isFile();
}

// The identifier in the house form: language lower-case, region upper-case, joined by "-".
QString canonical(const QString& identifier)
{
    QStringList parts = QString(identifier).replace('_', '-').split('-', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    parts[0] = parts[0].toLower();
    for (int i = 1; i < parts.size(); ++i)
        parts[i] = parts[i].size() == 2 ? parts[i].toUpper() : parts[i];
    return parts.join('-');
}

// A word of the recogniser's answer as it is shown: none for silence, noise and sentence marks
// ("<s>", "<sil>", "[NOISE]"); an alternative pronunciation's mark ("(2)") taken off.
QString shown(const char* word)
{
    QString text = QString::fromUtf8(word);
    if (text.isEmpty() || text.startsWith('<') || text.startsWith('[') || text.startsWith('+'))
        return {};
    const qsizetype mark = text.indexOf('(');
    if (mark > 0 && text.endsWith(')'))
        text.truncate(mark);
    return text;
}

// Below any microphone's own noise: what a muted microphone or a gap in the track gives.
constexpr float digitalSilence = -90;
// The loudest floor that can be a room's noise rather than the soft end of clean sound.
constexpr float loudestRoom = -50;

// The levels of the samples' 20 ms windows, those of digital silence raised to the floor of
// the others (their tenth percentile) when that can be a room's noise: the floor is the
// room's, and silence under it would make every breath and hum of the room stand out as speech.
std::vector<float> heardLevels(const std::vector<float>& samples)
{
    constexpr int window = RecordingSpeechMap::window;
    std::vector<float> levels;
    std::vector<float> heard;
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        levels.push_back(RecordingSpeechMap::level(samples.data() + at, window));
        if (levels.back() > digitalSilence)
            heard.push_back(levels.back());
    }
    if (heard.empty())
        return levels;
    std::nth_element(heard.begin(), heard.begin() + std::ptrdiff_t(heard.size() / 10), heard.end());
    const float floor = heard[heard.size() / 10];
    if (!(floor < loudestRoom))
        return levels;
    for (float& level : levels)
        if (level <= digitalSilence)
            level = floor;
    return levels;
}

// The stretches of the samples that may hold speech, as [from, to) sample indices: where the
// level stands above the floor (see RecordingSpeechMap and `heardLevels`), widened by 0.1 s
// and joined when closer than 0.2 s. A second of near-silence costs the recogniser about three
// times what a second of speech does (nothing stands out, so little is pruned), so the
// stretches are kept tight: 0.1 s still leaves each utterance its opening silence.
std::vector<std::pair<std::size_t, std::size_t>> regions(const std::vector<float>& samples)
{
    const std::vector<float> levels = heardLevels(samples);
    std::vector<std::pair<std::size_t, std::size_t>> found;
    const auto margin = std::size_t(0.1 * RecordingSphinxSpeech::modelRate);
    for (const auto& [a, b] : RecordingSpeechMap::fromLevels(levels, 0).spans) {
        const std::size_t from = std::size_t(std::max(0.0, a * RecordingSphinxSpeech::modelRate - double(margin)));
        const std::size_t to = std::min(samples.size(), std::size_t(b * RecordingSphinxSpeech::modelRate) + margin);
        if (!found.empty() && from < found.back().second + 2 * margin)
            found.back().second = std::max(found.back().second, to);
        else if (to > from)
            found.emplace_back(from, to);
    }
    return found;
}

// The hints' words that the dictionary holds, lower-case, each once. A word it does not hold
// cannot be recognised: the model has no pronunciation for it.
QStringList known(ps_decoder_t* decoder, const QStringList& hints)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QStringList words;
    QSet<QString> seen;
    for (const QString& hint : hints.mid(0, RecordingSpeechService::mostHints))
        for (const QString& token : hint.toLower().split(spaces, Qt::SkipEmptyParts)) {
            const QByteArray word = token.toUtf8();
            char* pronunciation = ps_lookup_word(decoder, word.constData());
            if (!pronunciation || seen.contains(token))
                continue;
            ckd_free(pronunciation);
            seen.insert(token);
            words.append(token);
        }
    return words;
}

// Makes the decoder expect `words`: its language model interpolated with one that holds only
// them, each equally likely. False when that cannot be set up (the model is left as it was).
bool expect(ps_decoder_t* decoder, cmd_ln_t* config, const QStringList& words)
{
    QTemporaryFile file;
    if (words.isEmpty() || !file.open())
        return false;
    const QByteArray each = QByteArray::number(std::log10(1.0 / double(words.size() + 1)), 'f', 4);
    QByteArray arpa = "\\data\\\nngram 1=" + QByteArray::number(words.size() + 2) + "\n\n\\1-grams:\n";
    arpa += "-99 <s> 0\n" + each + " </s> 0\n";
    for (const QString& word : words)
        arpa += each + ' ' + word.toUtf8() + " 0\n";
    arpa += "\n\\end\\\n";
    if (file.write(arpa) != arpa.size() || !file.flush())
        return false;
    logmath_t* lmath = ps_get_logmath(decoder);
    ngram_model_t* loaded = ps_get_lm(decoder, "_default");
    ngram_model_t* base = loaded ? ngram_model_retain(loaded) : nullptr;
    ngram_model_t* hinted = ngram_model_read(config, QFile::encodeName(file.fileName()).constData(), NGRAM_ARPA, lmath);
    if (!base || !hinted) {
        if (base)
            ngram_model_free(base);
        if (hinted)
            ngram_model_free(hinted);
        return false;
    }
    ngram_model_t* models[] = {base, hinted};
    char baseName[] = "base";
    char hintedName[] = "hints";
    char* names[] = {baseName, hintedName};
    const float32 weights[] = {0.9f, 0.1f};
    ngram_model_t* set = ngram_model_set_init(config, models, names, weights, 2);
    if (!set) {
        ngram_model_free(base);
        ngram_model_free(hinted);
        return false;
    }
    const bool taken = ps_set_lm(decoder, "hints", set) == 0 && ps_set_search(decoder, "hints") == 0;
    ngram_model_free(set);
    return taken;
}

// The words heard in the stretches of `samples` that may hold speech, timed from the first
// sample, by a decoder on a stream of its own that counts `perSecond` frames a second.
RecordingCaptionOutcome<std::vector<RecordingCaptionWord>> decode(ps_decoder_t* decoder, double perSecond,
                                                                  const std::vector<float>& samples,
                                                                  const std::atomic<bool>& cancel)
{
    const auto end = [decoder] { return ps_end_utt(decoder) >= 0; };
    std::vector<RecordingCaptionWord> words;
    std::vector<int16> pcm(slice);
    for (const auto& [from, to] : regions(samples)) {
        if (ps_start_utt(decoder) < 0)
            return RecordingCaptionStop::of(RecordingCaptionError::failed());
        for (std::size_t at = from; at < to; at += slice) {
            if (cancel) {
                end();
                return RecordingCaptionStop::cancelled();
            }
            const std::size_t count = std::min(slice, to - at);
            for (std::size_t i = 0; i < count; ++i) {
                const float value = samples[at + i];
                pcm[i] = std::isfinite(value) ? int16(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f)) : int16(0);
            }
            if (ps_process_raw(decoder, pcm.data(), count, FALSE, FALSE) < 0) {
                end();
                return RecordingCaptionStop::of(RecordingCaptionError::failed());
            }
        }
        if (!end())
            return RecordingCaptionStop::of(RecordingCaptionError::failed());
        if (cancel)
            return RecordingCaptionStop::cancelled();
        // The decoder counts frames on over the stream's utterances: times are taken from the
        // first segment, the utterance's opening silence ("<s>"), which starts at its first frame.
        int32 score = 0;
        if (ps_get_hyp(decoder, &score)) {
            std::optional<int> origin;
            for (ps_seg_t* segment = ps_seg_iter(decoder); segment; segment = ps_seg_next(segment)) {
                int first = 0;
                int last = 0;
                ps_seg_frames(segment, &first, &last);
                if (!origin)
                    origin = first;
                const QString text = shown(ps_seg_word(segment));
                if (text.isEmpty())
                    continue;
                words.push_back({text, double(from) / RecordingSphinxSpeech::modelRate + (first - *origin) / perSecond,
                                 double(from) / RecordingSphinxSpeech::modelRate + (last + 1 - *origin) / perSecond});
            }
        }
    }
    return words;
}

// The decoder's running cepstral mean: its adaptation to the voice and the room.
cmn_t* normaliser(ps_decoder_t* decoder)
{
    feat_t* feat = ps_get_feat(decoder);
    return feat ? feat->cmn_struct : nullptr;
}

} // namespace

// A loaded model: the recogniser's settings, its decoder, and what each recognition sets back.
struct RecordingSphinxSpeech::Model {
    QString folder;
    cmd_ln_t* config = nullptr;
    ps_decoder_t* decoder = nullptr;
    double perSecond = 100;
    // The running cepstral mean as loaded.
    std::vector<mfcc_t> mean;
    std::vector<mfcc_t> sum;
    int32 frames = 0;
    // The hint words the decoder expects on top of its language model; none when empty.
    QStringList expected;

    Model() = default;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
    ~Model()
    {
        if (decoder)
            ps_free(decoder);
        if (config)
            cmd_ln_free_r(config);
    }

    // The model in `folder`; none when it cannot be loaded.
    static std::unique_ptr<Model> load(const QString& folder)
    {
        const Files files = filesOf(folder);
        const QByteArray acoustic = QFile::encodeName(files.acoustic);
        const QByteArray lm = QFile::encodeName(files.language);
        const QByteArray dictionary = QFile::encodeName(files.dictionary);
        auto model = std::make_unique<Model>();
        model->folder = folder;
        // The recogniser's own silence removal is off: with it, the frames it counts skip the
        // silences, and words after a pause would be timed too early or too late.
        model->config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.constData(), "-lm", lm.constData(),
                                    "-dict", dictionary.constData(), "-remove_silence", "no", "-logfn", "/dev/null",
                                    nullptr);
        if (!model->config)
            return nullptr;
        model->decoder = ps_init(model->config);
        if (!model->decoder)
            return nullptr;
        const long frameRate = cmd_ln_int_r(model->config, "-frate");
        model->perSecond = frameRate > 0 ? double(frameRate) : 100.0;
        if (const cmn_t* cmn = normaliser(model->decoder)) {
            model->mean.assign(cmn->cmn_mean, cmn->cmn_mean + cmn->veclen);
            model->sum.assign(cmn->sum, cmn->sum + cmn->veclen);
            model->frames = cmn->nframe;
        }
        return model;
    }

    // Sets the decoder back to how it was loaded, on a stream of its own (its noise level and
    // frame count start afresh), expecting `words`. False when it cannot start.
    bool prepare(const QStringList& words)
    {
        if (ps_start_stream(decoder) < 0)
            return false;
        if (cmn_t* cmn = normaliser(decoder); cmn && std::size_t(cmn->veclen) == mean.size()) {
            std::copy(mean.begin(), mean.end(), cmn->cmn_mean);
            std::copy(sum.begin(), sum.end(), cmn->sum);
            cmn->nframe = frames;
        }
        if (words == expected)
            return true;
        // Back to the language model alone first: a failed `expect` leaves the decoder so.
        expected.clear();
        if (ps_set_search(decoder, "_default") < 0)
            return false;
        if (expect(decoder, config, words))
            expected = words;
        return true;
    }
};

RecordingSphinxSpeech::RecordingSphinxSpeech(const QString& models, std::chrono::milliseconds idle)
    : models_(models.isEmpty() ? QString::fromUtf8(systemModels) : models)
    , idle_(idle)
{
}

RecordingSphinxSpeech::~RecordingSphinxSpeech()
{
    {
        const std::lock_guard guard(keptLock_);
        leaving_ = true;
    }
    kept_.notify_all();
    if (reaper_.joinable())
        reaper_.join();
}

std::shared_ptr<RecordingSphinxSpeech> RecordingSphinxSpeech::shared()
{
    static const std::shared_ptr<RecordingSphinxSpeech> speech = std::make_shared<RecordingSphinxSpeech>();
    return speech;
}

void RecordingSphinxSpeech::requestAccess(std::function<void(RecordingSpeechAccess)> answered)
{
    QTimer::singleShot(0, [answered = std::move(answered)] { answered(RecordingSpeechAccess::allowed); });
}

QStringList RecordingSphinxSpeech::onDeviceLanguages()
{
    {
        const std::lock_guard guard(lock_);
        if (known_)
            return *known_;
    }
    QStringList found;
    const QDir dir(models_);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (complete(filesOf(dir.filePath(name))) && !canonical(name).isEmpty())
            found.append(canonical(name));
    found.removeDuplicates();
    std::sort(found.begin(), found.end());
    const std::lock_guard guard(lock_);
    known_ = found;
    return found;
}

std::optional<QString> RecordingSphinxSpeech::folder(const QString& language) const
{
    const QDir dir(models_);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (canonical(name) == canonical(language) && complete(filesOf(dir.filePath(name))))
            return dir.filePath(name);
    return std::nullopt;
}

std::unique_ptr<RecordingSphinxSpeech::Model> RecordingSphinxSpeech::take(const QString& folder)
{
    {
        const std::lock_guard guard(keptLock_);
        if (waiting_ && waiting_->folder == folder)
            return std::move(waiting_);
    }
    return Model::load(folder);
}

void RecordingSphinxSpeech::keep(std::unique_ptr<Model> model)
{
    std::unique_ptr<Model> replaced;
    {
        const std::lock_guard guard(keptLock_);
        replaced = std::exchange(waiting_, std::move(model));
        lastUse_ = std::chrono::steady_clock::now();
        if (!reaper_.joinable())
            reaper_ = std::thread([this] { reap(); });
    }
    kept_.notify_all();
}

void RecordingSphinxSpeech::reap()
{
    std::unique_lock guard(keptLock_);
    while (!leaving_) {
        if (!waiting_) {
            kept_.wait(guard);
            continue;
        }
        const auto due = lastUse_ + idle_;
        if (std::chrono::steady_clock::now() < due) {
            kept_.wait_until(guard, due);
            continue;
        }
        std::unique_ptr<Model> freed = std::move(waiting_);
        guard.unlock();
        freed.reset();
        guard.lock();
    }
}

bool RecordingSphinxSpeech::holdsModel() const
{
    const std::lock_guard guard(keptLock_);
    return waiting_ != nullptr;
}

RecordingCaptionOutcome<std::vector<RecordingCaptionWord>>
RecordingSphinxSpeech::transcribe(const std::vector<float>& samples, int rate, const QString& language,
                                  const QStringList& hints, const std::atomic<bool>& cancel)
{
    const std::optional<QString> where = folder(language);
    if (!where)
        return RecordingCaptionStop::of(RecordingCaptionError::noLanguage(language));
    if (rate != modelRate)
        return RecordingCaptionStop::of(RecordingCaptionError::failed());
    if (cancel)
        return RecordingCaptionStop::cancelled();

    std::unique_ptr<Model> model = take(*where);
    if (!model)
        return RecordingCaptionStop::of(RecordingCaptionError::unavailable());
    if (!model->prepare(known(model->decoder, hints)))
        return RecordingCaptionStop::of(RecordingCaptionError::failed());
    auto heard = decode(model->decoder, model->perSecond, samples, cancel);
    // A decoder that failed is not trusted with another recognition.
    const auto* stop = std::get_if<RecordingCaptionStop>(&heard);
    if (!stop || stop->kind == RecordingCaptionStop::Kind::cancelled)
        keep(std::move(model));
    return heard;
}
