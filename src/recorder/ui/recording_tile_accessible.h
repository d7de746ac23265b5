#pragma once

// How the set-up panel's painted tiles speak to assistive tools (not for their callers).
#include <QAbstractButton>
#include <QAccessibleWidget>

#include <functional>

// A tile as a button named by its title, pressed as a click is, with an optional value (a
// picker tile's subtitle) and an optional selected state (the source now chosen).
class RecordingTileAccessible final : public QAccessibleWidget {
public:
    RecordingTileAccessible(QAbstractButton* tile, std::function<QString()> value,
                            std::function<bool()> selected)
        : QAccessibleWidget(tile, QAccessible::Button), value_(std::move(value)),
          selected_(std::move(selected))
    {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value && value_)
            return value_();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (selected_) {
            state.selectable = true;
            state.selected = selected_();
        }
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            static_cast<QAbstractButton*>(widget())->click();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    std::function<QString()> value_;
    std::function<bool()> selected_;
};
