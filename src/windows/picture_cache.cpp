/*
 * Pairs a list of window numbers in order of use with a hash of the pictures. Each hash entry
 * holds its place in the list, so moving or removing a window needs no search, and both containers
 * and the byte total must change together.
 */
#include "windows/picture_cache.h"

void PictureCache::insert(quint32 window, const QImage& picture)
{
    // Takes the old picture's bytes off first, so a replacement is not counted twice; a picture
    // refused below therefore still drops the old one.
    remove(window);
    const qint64 cost = bytesOf(picture);
    if (picture.isNull() || cost > maxBytes_)
        return;
    order_.push_front(window);
    entries_.insert(window, Entry{picture, order_.begin()});
    bytes_ += cost;
    while (bytes_ > maxBytes_ && !order_.empty())
        remove(order_.back());
}

std::optional<QImage> PictureCache::find(quint32 window)
{
    const auto found = entries_.find(window);
    if (found == entries_.end())
        return std::nullopt;
    // Relinks the existing node, with no allocation.
    order_.splice(order_.begin(), order_, found->place);
    found->place = order_.begin();
    return found->picture;
}

void PictureCache::remove(quint32 window)
{
    const auto found = entries_.find(window);
    if (found == entries_.end())
        return;
    bytes_ -= bytesOf(found->picture);
    order_.erase(found->place);
    entries_.erase(found);
}

void PictureCache::clear()
{
    entries_.clear();
    order_.clear();
    bytes_ = 0;
}
