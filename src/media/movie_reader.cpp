#include "media/movie_reader.h"

#include "media/audio_resampler.h"
#include "media/colour_converter.h"
#include "media/movie_boxes.h"
#include "platform/file_system.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <limits>
#include <list>
#include <condition_variable>
#include <mutex>

namespace media {

namespace {

// The demuxer names the MOV/MP4 reader answers to, and the only ones allowed.
constexpr const char* movieDemuxers = "mov,mp4,m4a,3gp,3g2,mj2";
// Those and the sound files' demuxers: for these the demuxer is found by probing, within the list.
constexpr const char* soundDemuxers = "mov,mp4,m4a,3gp,3g2,mj2,mp3,wav,aiff";

} // namespace

void MovieReader::IoFreer::operator()(AVIOContext* io) const
{
    if (io)
        av_freep(&io->buffer);
    avio_context_free(&io);
}

bool MovieReader::givingUp() const
{
    return interrupted() || (openingEnds_ && std::chrono::steady_clock::now() >= *openingEnds_);
}

int MovieReader::isInterrupted(void* opaque)
{
    const auto* reader = static_cast<const MovieReader*>(opaque);
    if (!reader || !reader->givingUp())
        return 0;
    reader->spoiled_ = true;
    return 1;
}

int MovieReader::readCut(void* opaque, uint8_t* buffer, int size)
{
    auto* cut = static_cast<CutFile*>(opaque);
    if (!cut->reader || cut->reader->givingUp()) {
        if (cut->reader)
            cut->reader->spoiled_ = true;
        return AVERROR_EXIT;
    }
    const qint64 left = cut->length - cut->file.pos();
    if (left <= 0)
        return AVERROR_EOF;
    const qint64 got = cut->file.read(reinterpret_cast<char*>(buffer), std::min<qint64>(size, left));
    return got <= 0 ? AVERROR_EOF : int(got);
}

int64_t MovieReader::seekCut(void* opaque, int64_t offset, int whence)
{
    auto* cut = static_cast<CutFile*>(opaque);
    return seekMovieFile(cut->file, cut->length, offset, whence, false);
}

std::optional<QString> picturesTooLarge(const AVCodecParameters& parameters)
{
    if (parameters.codec_type != AVMEDIA_TYPE_VIDEO ||
        qint64(parameters.width) * parameters.height <= maxPicturePixels)
        return std::nullopt;
    return QStringLiteral("its pictures are too large (%1 × %2)")
        .arg(parameters.width)
        .arg(parameters.height);
}

void limitPictureSize(AVCodecContext& decoder)
{
    decoder.max_pixels = maxPicturePixels;
}

int MovieReader::open(const AVInputFormat* demuxer, AVIOContext* io)
{
    AVDictionary* rawOptions = nullptr;
    av_dict_set(&rawOptions, "protocol_whitelist", "file", 0);
    av_dict_set(&rawOptions, "format_whitelist", container_ == Container::soundFile ? soundDemuxers : movieDemuxers, 0);
    if (ignoreEdits_)
        av_dict_set(&rawOptions, "ignore_editlist", "1", 0);
    DictionaryPtr options(rawOptions);
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        return AVERROR(ENOMEM);
    raw->interrupt_callback = AVIOInterruptCB{&MovieReader::isInterrupted, this};
    if (io) {
        raw->pb = io;
        raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    const QByteArray location = "file:" + QFile::encodeName(QFileInfo(path_).absoluteFilePath());
    rawOptions = options.release();
    countMovieOpening();
    const int opened = avformat_open_input(&raw, location.constData(), demuxer, &rawOptions);
    options.reset(rawOptions);
    if (opened < 0)
        return opened;
    InputContext context(raw);
    // The decoders that look for the streams' facts make no picture beyond the limit either.
    std::vector<AVDictionary*> limits(context->nb_streams, nullptr);
    for (AVDictionary*& limit : limits)
        av_dict_set_int(&limit, "max_pixels", maxPicturePixels, 0);
    const int found = avformat_find_stream_info(context.get(), limits.empty() ? nullptr : limits.data());
    for (AVDictionary*& limit : limits)
        av_dict_free(&limit);
    if (found < 0)
        return found;
    context_ = std::move(context);
    return 0;
}

MovieReader::MovieReader(const QString& path, const std::atomic<bool>* cancelled,
                         std::chrono::milliseconds budget, Container container)
    : path_(path), container_(container), cancelled_(cancelled),
      openingEnds_(std::chrono::steady_clock::now() + budget)
{
    quietLibraryLog();
    openFile(budget);
    openingEnds_.reset();
}

// An opened demuxer of a movie of many fragments, which the readers of the file as it stands
// share; the one reading holds `mutex`. Its members go in the order a reader's go (the context
// before the I/O it reads through, that before its file).
struct MovieReader::Demuxer {
    FileIdentity file;
    std::mutex mutex;
    std::unique_ptr<CutFile> cut;
    std::unique_ptr<AVIOContext, IoFreer> io;
    InputContext context;
    // Held by `mutex`: the reader whose place the demuxer stands at (none after a failed read),
    // and for each stream a number of ticks below the demuxer's own offset of the times it is
    // asked to go to (it takes them for times of presentation), learnt from its answers.
    const MovieReader* placed = nullptr;
    std::vector<std::optional<int64_t>> below;
    // A read failed or gave up on it: it is not kept once its readers are gone.
    std::atomic<bool> spoiled = false;
    // While it is kept: where its file was read up to, and since when.
    qint64 position = 0;
    std::chrono::steady_clock::time_point keptAt;
};

// The shared demuxers in use, the files being opened for them, and those kept (the last kept
// first); safe to use from any thread. What is given up is closed outside the lock.
class MovieReader::Demuxers final {
public:
    static Demuxers& instance()
    {
        static Demuxers demuxers;
        return demuxers;
    }

    // The demuxer the readers of `file` share, or one kept for it (its file opened again). None
    // when there is none: then `*opening` says whether `reader` is to open it for the others
    // (no other reader is opening it), false when the reader gave up waiting for another.
    std::shared_ptr<Demuxer> join(const FileIdentity& file, const MovieReader& reader, bool* opening)
    {
        std::list<std::shared_ptr<Demuxer>> stale;
        std::unique_lock lock(mutex_);
        *opening = false;
        while (true) {
            dropStale(stale);
            for (const std::weak_ptr<Demuxer>& used : open_)
                if (std::shared_ptr<Demuxer> demuxer = used.lock(); demuxer && demuxer->file == file)
                    return demuxer;
            for (auto at = kept_.begin(); at != kept_.end(); ++at) {
                if ((*at)->file != file)
                    continue;
                std::shared_ptr<Demuxer> demuxer = std::move(*at);
                kept_.erase(at);
                // The same file as it stood when the demuxer read it, read on from where it stopped.
                platform::PlainFile& opened = demuxer->cut->file;
                if (opened.openPlain(file.path) && FileIdentity::of(opened) == file &&
                    opened.seek(demuxer->position)) {
                    open_.push_back(demuxer);
                    return demuxer;
                }
                stale.push_back(std::move(demuxer));
                break;
            }
            if (std::find(opening_.begin(), opening_.end(), file) == opening_.end()) {
                opening_.push_back(file);
                *opening = true;
                return nullptr;
            }
            if (reader.givingUp())
                return nullptr;
            changed_.wait_for(lock, std::chrono::milliseconds(20));
        }
    }

    // The opening of `file` ended, with `demuxer` for the readers waiting (none when the file
    // cannot be shared).
    void opened(const FileIdentity& file, const std::shared_ptr<Demuxer>& demuxer)
    {
        const std::lock_guard lock(mutex_);
        if (const auto at = std::find(opening_.begin(), opening_.end(), file); at != opening_.end())
            opening_.erase(at);
        if (demuxer)
            open_.push_back(demuxer);
        changed_.notify_all();
    }

    // A reader leaves `demuxer`; the last one puts it by (its file closed) when it may be kept.
    void leave(std::shared_ptr<Demuxer>& demuxer)
    {
        std::list<std::shared_ptr<Demuxer>> stale;
        const std::lock_guard lock(mutex_);
        if (demuxer.use_count() > 1) {
            demuxer.reset();
            return;
        }
        std::erase_if(open_, [&](const std::weak_ptr<Demuxer>& used) {
            const std::shared_ptr<Demuxer> other = used.lock();
            return !other || other == demuxer;
        });
        if (!demuxer->spoiled && demuxer->io->error == 0 && FileIdentity::of(demuxer->cut->file) == demuxer->file) {
            demuxer->position = demuxer->cut->file.pos();
            demuxer->cut->file.close();
            demuxer->keptAt = std::chrono::steady_clock::now();
            demuxer->placed = nullptr;
            kept_.push_front(std::move(demuxer));
            while (kept_.size() > size_t(keptDemuxers))
                stale.splice(stale.end(), kept_, std::prev(kept_.end()));
        } else {
            stale.push_back(std::move(demuxer));
        }
        dropStale(stale);
    }

private:
    static constexpr std::chrono::seconds keptFor{60};

    void dropStale(std::list<std::shared_ptr<Demuxer>>& stale)
    {
        const auto now = std::chrono::steady_clock::now();
        for (auto at = kept_.begin(); at != kept_.end();) {
            const auto next = std::next(at);
            if (now - (*at)->keptAt > keptFor)
                stale.splice(stale.end(), kept_, at);
            at = next;
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<std::weak_ptr<Demuxer>> open_;
    std::list<std::shared_ptr<Demuxer>> kept_;
    std::vector<FileIdentity> opening_;
};

class MovieReader::Lending final {
public:
    Lending(Demuxer& demuxer, MovieReader& reader) : demuxer_(demuxer)
    {
        demuxer_.cut->reader = &reader;
        demuxer_.context->interrupt_callback = AVIOInterruptCB{&MovieReader::isInterrupted, &reader};
    }
    ~Lending()
    {
        demuxer_.cut->reader = nullptr;
        demuxer_.context->interrupt_callback = AVIOInterruptCB{nullptr, nullptr};
    }
    Lending(const Lending&) = delete;
    Lending& operator=(const Lending&) = delete;

private:
    Demuxer& demuxer_;
};

namespace {

// A time far before any packet's: the demuxer takes it as its first packet.
constexpr int64_t beforeTheStart = std::numeric_limits<int64_t>::min() / 4;
// The packets a reader reads ahead once it has put the shared demuxer at its place, so that
// readers taking turns seek once for a few packets each, and the most bytes of them.
constexpr int readAheadPackets = 16;
constexpr int readAheadBytes = 8 << 20;

// Only the packets of `followed` are read; none when it is no stream of `context`.
void followOnly(AVFormatContext& context, int followed)
{
    if (followed < 0 || unsigned(followed) >= context.nb_streams)
        return;
    for (unsigned i = 0; i < context.nb_streams; ++i)
        context.streams[i]->discard = int(i) == followed ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
}

} // namespace

MovieReader::~MovieReader()
{
    if (!demuxer_)
        return;
    {
        const std::lock_guard lock(demuxer_->mutex);
        if (demuxer_->placed == this)
            demuxer_->placed = nullptr;
    }
    Demuxers::instance().leave(demuxer_);
}

AVFormatContext* MovieReader::context() const
{
    return demuxer_ ? demuxer_->context.get() : context_.get();
}

std::unique_lock<std::mutex> MovieReader::holdStreams() const
{
    return demuxer_ ? std::unique_lock(demuxer_->mutex) : std::unique_lock<std::mutex>();
}

void MovieReader::spoil()
{
    // A shared demuxer is spoilt only by a read of its own that failed or gave up (`broken`):
    // what one reader made of its packets leaves the others' reading as it was.
    spoiled_ = true;
}

void MovieReader::follow(int index)
{
    AVFormatContext* opened = context();
    if (!opened || index < 0 || unsigned(index) >= opened->nb_streams)
        return;
    if (!demuxer_) {
        followed_ = index;
        followOnly(*opened, index);
        return;
    }
    const std::lock_guard lock(demuxer_->mutex);
    followed_ = index;
    next_ = 0;
    ahead_.clear();
    endedWith_ = 0;
    // A demuxer just opened for this reader stands at the start already.
    if (demuxer_->placed == this && !readAny_)
        followOnly(*opened, index);
    else if (demuxer_->placed == this)
        demuxer_->placed = nullptr;
}

int MovieReader::read(AVPacket* packet)
{
    if (!demuxer_) {
        if (!context_)
            return AVERROR(EINVAL);
        // What the demuxer read before the stream was chosen (looking for the streams' facts)
        // is still given, of every stream.
        int read = 0;
        while ((read = av_read_frame(context_.get(), packet)) >= 0 && followed_ >= 0 &&
               packet->stream_index != followed_)
            av_packet_unref(packet);
        return read;
    }
    if (followed_ < 0)
        return AVERROR(EINVAL);
    const std::lock_guard lock(demuxer_->mutex);
    return readShared(packet);
}

int MovieReader::readShared(AVPacket* packet)
{
    if (ahead_.empty() && endedWith_ == 0) {
        if (givingUp()) {
            spoiled_ = true;
            return AVERROR_EXIT;
        }
        const Lending lent(*demuxer_, *this);
        if (demuxer_->placed != this) {
            if (!placeShared()) {
                broken();
                endedWith_ = AVERROR(EIO);
                return endedWith_;
            }
            readAhead(readAheadPackets);
        } else {
            readAhead(1);
        }
    }
    if (ahead_.empty())
        return endedWith_ != 0 ? endedWith_ : AVERROR(EAGAIN);
    av_packet_move_ref(packet, ahead_.front().get());
    ahead_.pop_front();
    return 0;
}

int MovieReader::readAhead(int most)
{
    AVFormatContext* opened = demuxer_->context.get();
    qint64 bytes = 0;
    for (qint64 i = qint64(ahead_.size()); i < most && bytes < readAheadBytes && endedWith_ == 0; ++i) {
        PacketPtr packet = allocatePacket();
        int read = 0;
        while ((read = av_read_frame(opened, packet.get())) >= 0 && packet->stream_index != followed_)
            av_packet_unref(packet.get());
        readAny_ = true;
        if (read < 0) {
            endedWith_ = read;
            if (read != AVERROR_EOF)
                broken();
            break;
        }
        const int entry = next_ >= 0 ? entryOf(*packet, next_) : -1;
        next_ = entry >= 0 ? entry + 1 : -1;
        bytes += packet->size;
        ahead_.push_back(std::move(packet));
    }
    return endedWith_;
}

void MovieReader::broken()
{
    // The demuxer may be left part-way through a box, its reading failed: the next reader puts
    // it at its place afresh, and it is not kept.
    spoiled_ = true;
    demuxer_->spoiled = true;
    demuxer_->io->error = 0;
    demuxer_->io->eof_reached = 0;
    demuxer_->placed = nullptr;
}

int MovieReader::entryOf(const AVPacket& packet, int hint) const
{
    AVStream* stream = demuxer_->context->streams[packet.stream_index];
    const int count = avformat_index_get_entries_count(stream);
    const auto isEntry = [&](int at) {
        const AVIndexEntry* entry = at >= 0 && at < count ? avformat_index_get_entry(stream, at) : nullptr;
        return entry && entry->pos == packet.pos && (packet.dts == AV_NOPTS_VALUE || entry->timestamp == packet.dts);
    };
    if (isEntry(hint))
        return hint;
    if (packet.dts != AV_NOPTS_VALUE) {
        const int found = av_index_search_timestamp(stream, packet.dts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
        for (int at = found; at >= 0 && avformat_index_get_entry(stream, at)->timestamp == packet.dts; --at)
            if (isEntry(at))
                return at;
        for (int at = found + 1; found >= 0 && at < count && avformat_index_get_entry(stream, at)->timestamp == packet.dts; ++at)
            if (isEntry(at))
                return at;
    }
    for (int at = std::max(0, hint - 64); at < std::min(count, hint + 64); ++at)
        if (isEntry(at))
            return at;
    return -1;
}

bool MovieReader::placeShared()
{
    if (next_ < 0)
        return false;
    AVFormatContext* opened = demuxer_->context.get();
    AVStream* stream = opened->streams[followed_];
    followOnly(*opened, followed_);
    const int count = avformat_index_get_entries_count(stream);
    if (next_ >= count) {
        endedWith_ = AVERROR_EOF;
        return true;
    }
    if (demuxer_->below.size() != opened->nb_streams)
        demuxer_->below.resize(opened->nb_streams);
    std::optional<int64_t>& below = demuxer_->below[size_t(followed_)];
    const auto timeOf = [&](int entry) { return avformat_index_get_entry(stream, entry)->timestamp; };
    const int64_t wanted = timeOf(next_);
    PacketPtr packet = allocatePacket();
    // The first packet of the stream from where the demuxer stands: the entry it is, or `count`
    // at the end, or -1 when it cannot be read or told.
    const auto landing = [&]() -> int {
        int read = 0;
        while ((read = av_read_frame(opened, packet.get())) >= 0 && packet->stream_index != followed_)
            av_packet_unref(packet.get());
        if (read == AVERROR_EOF)
            return count;
        return read < 0 ? -1 : entryOf(*packet, next_);
    };
    // Goes to the entry wanted, or one before it, by its time and what is known of the offset;
    // a time that lands past it is taken lower and lower; the start is the last resort.
    int64_t target = next_ == 0 ? beforeTheStart : wanted + (below ? *below + 1 : 0);
    int at = -1;
    for (int tries = 0; tries < 48; ++tries) {
        at = av_seek_frame(opened, followed_, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0 ? -1 : landing();
        if (at >= 0 && at <= next_) {
            // It stands at or before the entry wanted: the offset lies above the time asked for
            // less the next entry's time.
            if (target != beforeTheStart && at + 1 < count)
                below = std::max(below.value_or(std::numeric_limits<int64_t>::min()), target - timeOf(at + 1));
            break;
        }
        av_packet_unref(packet.get());
        if (target == beforeTheStart)
            return false;
        below.reset();
        const int64_t past = at >= 0 && at < count ? timeOf(at) - wanted : 1;
        const int64_t step = std::max<int64_t>(past, 1) << std::min(tries, 20);
        target = target - beforeTheStart > step ? target - step : beforeTheStart;
    }
    if (at < 0 || at > next_)
        return false;
    // On to the entry wanted.
    while (at < next_) {
        av_packet_unref(packet.get());
        at = landing();
        if (at < 0 || at >= count || at > next_)
            return false;
    }
    // Only the first packet after a reader's own seek or opening tells the decoder to skip
    // samples (the encoder's delay); this one comes after others of this reader's.
    if (next_ > 0) {
        size_t size = 0;
        if (uint8_t* skip = av_packet_get_side_data(packet.get(), AV_PKT_DATA_SKIP_SAMPLES, &size); skip && size >= 4)
            std::fill(skip, skip + 4, uint8_t(0));
    }
    ahead_.push_back(std::move(packet));
    next_ += 1;
    demuxer_->placed = this;
    return true;
}

int MovieReader::seek(int64_t timestamp, int flags)
{
    if (!demuxer_)
        return context_ ? av_seek_frame(context_.get(), followed_, timestamp, flags) : AVERROR(EINVAL);
    if (followed_ < 0)
        return AVERROR(EINVAL);
    const std::lock_guard lock(demuxer_->mutex);
    ahead_.clear();
    endedWith_ = 0;
    if (givingUp()) {
        spoiled_ = true;
        return AVERROR_EXIT;
    }
    const Lending lent(*demuxer_, *this);
    followOnly(*demuxer_->context, followed_);
    const int sought = av_seek_frame(demuxer_->context.get(), followed_, timestamp, flags);
    if (sought < 0) {
        // Where it stands now is not known: the next read goes back to this reader's place.
        if (demuxer_->io->error != 0 || givingUp())
            broken();
        demuxer_->placed = nullptr;
        return sought;
    }
    demuxer_->placed = this;
    // The packet it landed on is read now, so that its place is known should another reader
    // read before this one reads again.
    next_ = std::numeric_limits<int>::max() / 2;
    ahead_.clear();
    readAhead(1);
    if (!ahead_.empty())
        next_ = [&] {
            const int entry = entryOf(*ahead_.front(), -1);
            return entry >= 0 ? entry + 1 : -1;
        }();
    return 0;
}

bool MovieReader::openThrough(const AVInputFormat* demuxer, qint64 length, int* opened)
{
    cut_->length = length;
    if (!cut_->file.seek(0))
        return false;
    constexpr int ioBuffer = 64 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(ioBuffer));
    std::unique_ptr<AVIOContext, IoFreer> io(
        buffer ? avio_alloc_context(buffer, ioBuffer, 0, cut_.get(), readCut, nullptr, seekCut) : nullptr);
    if (!io) {
        av_free(buffer);
        *opened = AVERROR(ENOMEM);
        return true;
    }
    *opened = open(demuxer, io.get());
    if (*opened == 0)
        io_ = std::move(io);
    return true;
}

void MovieReader::openFile(std::chrono::milliseconds budget)
{
    const AVInputFormat* demuxer = av_find_input_format("mov");
    if (!demuxer) {
        fail(QStringLiteral("this system has no reader of QuickTime movies"));
        return;
    }
    const AVInputFormat* wanted = container_ == Container::soundFile ? nullptr : demuxer;
    int opened = AVERROR(ENOENT);
    const auto failOpening = [&] {
        if (interrupted())
            fail(QStringLiteral("its reading was cancelled"));
        else if (givingUp())
            fail(QStringLiteral("opening it took longer than %1 s").arg(double(budget.count()) / 1000));
        else
            fail(errorText(opened));
    };
    // The file is opened once: its boxes are walked (a file whose tables claim more samples
    // than it can hold is refused before the demuxer builds an index of them), and the demuxer
    // reads it through the same handle. Only a plain file is read: a pipe would keep the
    // reader waiting for its writer.
    auto file = std::make_unique<CutFile>();
    file->reader = this;
    int openError = 0;
    if (!file->file.openPlain(path_, &openError)) {
        fail(openError == EINVAL  ? QStringLiteral("it is not a plain file")
             : openError == ELOOP ? QStringLiteral("it is a link")
                                  : errorText(AVERROR(openError)));
        return;
    }
    // The file whose demuxer this reader opens for the others, told to them however the opening
    // ends.
    std::optional<FileIdentity> sharing;
    std::shared_ptr<Demuxer> shared;
    struct Told {
        std::optional<FileIdentity>& file;
        std::shared_ptr<Demuxer>& demuxer;
        ~Told()
        {
            if (file)
                Demuxers::instance().opened(*file, demuxer);
        }
    } told{sharing, shared};
    {
        const qint64 began = QDateTime::currentMSecsSinceEpoch();
        const std::optional<FileIdentity> identity = FileIdentity::of(file->file);
        const MovieBoxes boxes = walkMovieBoxesOnce(file->file, [this] { return givingUp(); });
        if (boxes.overclaim && !boxes.gaveUp) {
            fail(*boxes.overclaim);
            return;
        }
        // A movie read whole whose many fragments take their time to read, from a file that
        // stood still before it was read: its readers share one demuxer.
        if (container_ == Container::movie && !boxes.gaveUp && boxes.wholeEnd == boxes.size &&
            boxes.fragments >= fragmentsWorthKeeping && identity && identity->settledBefore(began)) {
            bool opening = false;
            if (std::shared_ptr<Demuxer> joined = Demuxers::instance().join(*identity, *this, &opening)) {
                demuxer_ = std::move(joined);
                reused_ = true;
                return;
            }
            if (!opening) {
                failOpening();
                return;
            }
            sharing = identity;
        }
        ignoreEdits_ = boxes.editsIgnored();
        cut_ = std::move(file);
        openThrough(wanted, boxes.size, &opened);
        if (opened == AVERROR_INVALIDDATA && container_ == Container::movie && boxes.wholeEnd > 0 &&
            boxes.wholeEnd < boxes.size && !boxes.gaveUp) {
            // A movie cut off inside a box (a fragment's header) is read up to its last whole box.
            cutAt_ = boxes.wholeEnd;
            openThrough(demuxer, boxes.wholeEnd, &opened);
        } else if (opened == 0) {
            // A movie whose header is whole may still have lost the end of its last box. A walk
            // cut short by the budget tells nothing.
            endLost_ = boxes.wholeEnd < boxes.size && !boxes.gaveUp && !givingUp();
        }
    }
    if (opened < 0) {
        failOpening();
        return;
    }
    if (context_->nb_streams == 0) {
        context_.reset();
        fail(QStringLiteral("it holds no tracks"));
        return;
    }
    // Read whole from a file that stood still while it was read: shared from now on, this reader
    // at the start where the demuxer stands.
    // A stream whose packets may go through a parser that splits or joins them is not one whose
    // place can be told by its index, so such a movie is not shared. The demuxer gives every
    // stream a parser to look for its facts; only one that reads whole stored packets (as the
    // pictures' does), or AAC's (whose stored packets the MOV/MP4 demuxer gives as they are), is
    // known to leave them as stored.
    const bool parsed = std::any_of(context_->streams, context_->streams + context_->nb_streams, [](const AVStream* stream) {
        const AVCodecParserContext* parser = av_stream_get_parser(stream);
        return parser && !(parser->flags & PARSER_FLAG_COMPLETE_FRAMES) && stream->codecpar->codec_id != AV_CODEC_ID_AAC;
    });
    if (sharing && cutAt_ == 0 && !endLost_ && !parsed && FileIdentity::of(cut_->file) == sharing) {
        shared = std::make_shared<Demuxer>();
        shared->file = *sharing;
        shared->cut = std::move(cut_);
        shared->io = std::move(io_);
        shared->context = std::move(context_);
        shared->cut->reader = nullptr;
        shared->context->interrupt_callback = AVIOInterruptCB{nullptr, nullptr};
        shared->placed = this;
        demuxer_ = shared;
    }
}

bool MovieReader::fail(const QString& why)
{
    error_ = QStringLiteral("“%1” cannot be read: %2").arg(QFileInfo(path_).fileName(), why);
    return false;
}

std::vector<StreamFacts> MovieReader::streams() const
{
    std::vector<StreamFacts> result;
    const AVFormatContext* opened = context();
    if (!opened)
        return result;
    for (unsigned i = 0; i < opened->nb_streams; ++i) {
        const AVCodecParameters* p = opened->streams[i]->codecpar;
        StreamFacts facts;
        facts.index = int(i);
        facts.type = p->codec_type;
        facts.codec = QString::fromUtf8(avcodec_get_name(p->codec_id));
        facts.width = p->width;
        facts.height = p->height;
        facts.sampleRate = p->sample_rate;
        facts.channels = p->ch_layout.nb_channels;
        facts.colorspace = p->color_space;
        facts.primaries = p->color_primaries;
        facts.transfer = p->color_trc;
        facts.bitRate = p->bit_rate;
        result.push_back(facts);
    }
    return result;
}

bool MovieReader::decode(AVMediaType type, const std::function<bool(AVFrame&)>& take)
{
    AVFormatContext* opened = context();
    if (!opened)
        return false;
    std::unique_lock held = holdStreams();
    const int stream = av_find_best_stream(opened, type, -1, -1, nullptr, 0);
    if (stream < 0)
        return fail(type == AVMEDIA_TYPE_VIDEO ? QStringLiteral("it holds no picture track")
                                               : QStringLiteral("it holds no sound track"));
    const AVCodecParameters* parameters = opened->streams[stream]->codecpar;
    if (const std::optional<QString> tooLarge = picturesTooLarge(*parameters))
        return fail(*tooLarge);
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        return fail(QStringLiteral("its track is in a format this system cannot decode (%1)")
                        .arg(QString::fromUtf8(avcodec_get_name(parameters->codec_id))));
    CodecContext decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), parameters) < 0)
        return fail(errorText(AVERROR(ENOMEM)));
    decoder->pkt_timebase = opened->streams[stream]->time_base;
    limitPictureSize(*decoder);
    if (const int codecOpened = avcodec_open2(decoder.get(), codec, nullptr); codecOpened < 0)
        return fail(errorText(codecOpened));
    if (held.owns_lock())
        held.unlock();
    follow(stream);

    PacketPtr packet = allocatePacket();
    FramePtr frame = allocateFrame();
    bool going = true;
    auto receive = [&]() -> bool {
        while (going) {
            const int got = avcodec_receive_frame(decoder.get(), frame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got == AVERROR_INVALIDDATA)
                continue;
            if (got < 0)
                return fail(errorText(got));
            going = take(*frame);
            av_frame_unref(frame.get());
        }
        return true;
    };
    while (going) {
        // What the demuxer has in its buffer is not read past a cancel either.
        if (interrupted())
            return fail(QStringLiteral("its reading was cancelled"));
        const int read = this->read(packet.get());
        if (read == AVERROR_EOF)
            break;
        if (read < 0) {
            spoil();
            // A file cut off mid-fragment ends where its last whole fragment ends.
            if (read == AVERROR_INVALIDDATA || read == AVERROR(EIO))
                break;
            return fail(errorText(read));
        }
        if (packet->stream_index == stream) {
            const int sent = avcodec_send_packet(decoder.get(), packet.get());
            av_packet_unref(packet.get());
            // A damaged packet (the last one of a file cut off mid-write) is passed over.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
                return fail(errorText(sent));
            if (!receive())
                return false;
        } else {
            av_packet_unref(packet.get());
        }
    }
    if (going) {
        avcodec_send_packet(decoder.get(), nullptr);
        if (!receive())
            return false;
    }
    return true;
}

bool MovieReader::readPictures(const std::function<bool(DecodedPicture&&)>& take)
{
    std::optional<ColourConverter> converter;
    AVRational base{1, 1};
    if (AVFormatContext* opened = context()) {
        const int stream = av_find_best_stream(opened, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream >= 0)
            base = opened->streams[stream]->time_base;
    }
    return decode(AVMEDIA_TYPE_VIDEO, [&](AVFrame& frame) {
        if (!converter)
            converter.emplace(frame.width, frame.height, AV_PIX_FMT_BGRA);
        DecodedPicture picture;
        picture.seconds = frame.best_effort_timestamp == AV_NOPTS_VALUE
                              ? 0.0
                              : double(frame.best_effort_timestamp) * av_q2d(base);
        picture.frame = converter->convert(frame);
        if (!picture.frame)
            return false;
        return take(std::move(picture));
    });
}

bool MovieReader::readSound(const std::function<bool(DecodedSound&&)>& take)
{
    AudioResampler resampler;
    AVRational base{1, 1};
    if (AVFormatContext* opened = context()) {
        const int stream = av_find_best_stream(opened, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (stream >= 0)
            base = opened->streams[stream]->time_base;
    }
    return decode(AVMEDIA_TYPE_AUDIO, [&](AVFrame& frame) {
        DecodedSound sound;
        sound.seconds = frame.best_effort_timestamp == AV_NOPTS_VALUE
                            ? 0.0
                            : double(frame.best_effort_timestamp) * av_q2d(base);
        FramePtr converted = resampler.convert(frame);
        if (!converted)
            return false;
        const auto* data = reinterpret_cast<const float*>(converted->data[0]);
        sound.samples.assign(data, data + qsizetype(converted->nb_samples) * 2);
        return take(std::move(sound));
    });
}

} // namespace media
