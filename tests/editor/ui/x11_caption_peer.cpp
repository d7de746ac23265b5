// The editor on a real X11 display, for the caption test labelled x11 (x11_preview_peer): the
// pictures are "captions_<state>.png", and "hide" hides the captions.
#include "editor/ui/x11_preview_peer.h"

int main(int argc, char** argv)
{
    return x11_preview_peer::run(argc, argv,
                                 {QStringLiteral("x11_caption_peer"), QStringLiteral("captions"),
                                  RecordingEffects::Family::captions, {}, {}});
}
