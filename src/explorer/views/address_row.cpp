/*
 * Builds a pane's navigation strip in one of two sizes and keeps its arrows enabled to match the
 * pane. Clicks go straight to the pane's own methods; the pane answers with change signals, and
 * these bring the row back to `follow`, which reads the pane afresh. Nothing about the history is
 * stored here.
 */
#include "explorer/views/address_row.h"

#include "explorer/panes/pane_state.h"
#include "explorer/views/hover_button.h"
#include "explorer/views/path_bar.h"
#include "explorer/views/search_field.h"

#include <QHBoxLayout>

AddressRow::AddressRow(PaneState& pane, bool compact, QWidget* parent)
    : QWidget(parent), pane_(&pane), compact_(compact)
{
    setObjectName(QStringLiteral("addressRow"));
    const int spacing = compact ? 4 : 10;
    const int buttonSpacing = compact ? 2 : 6;
    const int symbol = compact ? 13 : 16;
    const int frame = compact ? 22 : 30;
    const int height = compact ? 26 : 32;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(compact ? 6 : 12, compact ? 5 : 8, compact ? 6 : 12, compact ? 5 : 8);
    row->setSpacing(spacing);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    const auto button = [&](const QString& symbolName, const QString& help, auto action) {
        auto* made = new HoverButton(symbolName, symbol / 0.62, this);
        made->setFixedSize(frame, frame);
        made->setToolTip(help);
        // The check covers a click that comes after the pane is gone: `pane_` is a QPointer and
        // turns null by itself.
        connect(made, &QAbstractButton::clicked, this, [this, action] {
            if (pane_)
                (pane_.data()->*action)();
        });
        buttons->addWidget(made);
        return made;
    };
    back_ = button(QStringLiteral("arrow.left"), tr("Back (Alt+Left)"), &PaneState::goBack);
    forward_ =
        button(QStringLiteral("arrow.right"), tr("Forward (Alt+Right)"), &PaneState::goForward);
    up_ = button(QStringLiteral("arrow.up"), tr("Up to parent folder (Alt+Up)"), &PaneState::goUp);
    // Without this branch `refresh_` stays null.
    if (!compact)
        refresh_ =
            button(QStringLiteral("arrow.clockwise"), tr("Refresh (F5)"), &PaneState::refresh);
    row->addLayout(buttons);
    pathBar_ = new PathBar(pane, height, this);
    // Stretch 1 gives the path bar all the width the fixed-size neighbours leave.
    row->addWidget(pathBar_, 1);
    search_ = new SearchField(pane, height, this);
    search_->setFixedWidth(compact ? 130 : 300);
    row->addWidget(search_);
    connect(&pane, &PaneState::backStackChanged, this, &AddressRow::follow);
    connect(&pane, &PaneState::forwardStackChanged, this, &AddressRow::follow);
    connect(&pane, &PaneState::currentURLChanged, this, &AddressRow::follow);
    // The signals report later changes only, so the first state is read here.
    follow();
}

void AddressRow::follow()
{
    if (!pane_)
        return;
    back_->setEnabled(!pane_->backStack().isEmpty());
    forward_->setEnabled(!pane_->forwardStack().isEmpty());
    up_->setEnabled(pane_->canGoUp());
}
