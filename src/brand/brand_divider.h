#pragma once

class QFrame;
class QWidget;

namespace Brand {

// The thin line between the sections of a flyout or panel: the text colour at 18 %.
QFrame* divider(QWidget* parent);

} // namespace Brand
