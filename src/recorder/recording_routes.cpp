/*
 * Maps a route's words to an action by exact comparison and one fixed table; an unknown word after
 * "record" gives no action, while one after "recorder" is ignored.
 */
#include "recorder/recording_routes.h"

#include <QHash>

namespace RecordingRoutes {

std::optional<Action> action(const QString& word, const std::optional<QString>& next)
{
    if (word == QLatin1String("recorder")) {
        // An absent `next` compares unequal, so "recorder" alone and "recorder" with "xyz" both
        // reach `recorderOpen`.
        if (next == QLatin1String("orstop"))
            return Action::recorderOrStop;
        return Action::recorderOpen;
    }
    if (word != QLatin1String("record"))
        return std::nullopt;
    if (!next)
        return Action::recordToggle;
    // Built once, on the first call that needs it. "pause" and "resume" give the same action, so
    // the route can't tell them apart afterwards.
    static const QHash<QString, Action::Kind> following{
        {QStringLiteral("start"), Action::recordStart},
        {QStringLiteral("stop"), Action::recordStop},
        {QStringLiteral("pause"), Action::recordPause},
        {QStringLiteral("resume"), Action::recordPause},
        {QStringLiteral("camera"), Action::recordCamera},
        {QStringLiteral("fullscreen"), Action::recordFullScreen},
        {QStringLiteral("restart"), Action::recordRestart},
        {QStringLiteral("discard"), Action::recordDiscard},
        {QStringLiteral("screen"), Action::recordScreen},
        {QStringLiteral("window"), Action::recordWindow},
    };
    const auto found = following.constFind(*next);
    if (found == following.constEnd())
        return std::nullopt;
    return Action(*found);
}

} // namespace RecordingRoutes
