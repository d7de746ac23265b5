#pragma once

#include "platform/panel_windows.h"

#include <QHash>
#include <QRect>

#include <optional>

namespace platform {

// The simulated desktop's panels: records which windows were made panels and what each reserves,
// its root window the bounding rectangle of the monitors it was told of.
class SimPanelWindows final : public PanelWindows {
public:
    void makePanel(quint32 window) override { panels_.insert(window, true); }
    void reserveBottom(quint32 window, const QRect& monitor, const QList<QRect>& monitors,
                       int reserved) override
    {
        QRect root = monitor;
        for (const QRect& other : monitors)
            root |= other;
        if (const std::optional<PanelStrut> strut =
                bottomPanelStrut(root, monitor, monitors, reserved))
            struts_.insert(window, *strut);
        else
            struts_.remove(window);
    }
    void release(quint32 window) override
    {
        struts_.remove(window);
        panels_.remove(window);
    }

    void keepOnEveryDesktop(quint32 window) override { everyDesktop_.insert(window, true); }
    bool isOnEveryDesktop(quint32 window) const { return everyDesktop_.contains(window); }

    bool blendsTranslucency() override { return blends_; }
    // Told at once when the scripting turns the blending.
    void followBlending(std::function<void()> changed) override { changed_ = std::move(changed); }
    // Scripting: whether a compositing manager runs (none at first).
    void setBlendsTranslucency(bool blends)
    {
        const bool turned = blends != blends_;
        blends_ = blends;
        if (turned && changed_)
            changed_();
    }

    bool isPanel(quint32 window) const { return panels_.contains(window); }
    // What the window reserves now; none when nothing.
    std::optional<PanelStrut> strut(quint32 window) const
    {
        const auto found = struts_.constFind(window);
        return found == struts_.cend() ? std::nullopt : std::optional<PanelStrut>(*found);
    }
    // The panels that reserve a band now.
    qsizetype reservingCount() const { return struts_.size(); }

private:
    QHash<quint32, bool> panels_;
    QHash<quint32, PanelStrut> struts_;
    QHash<quint32, bool> everyDesktop_;
    bool blends_ = false;
    std::function<void()> changed_;
};

} // namespace platform
