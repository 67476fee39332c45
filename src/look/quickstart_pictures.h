// The pictures a quick-start page names with "rkx:" addresses (the product and the buttons of
// the function column), drawn by the tool itself so that the page, its PDF and the tool's
// own help window show the same buttons the operator sees.
#pragma once

class QTextDocument;

namespace rkx {

// Gives `document` every "rkx:" picture; call it before the page's HTML is set.
void AddQuickStartPictures(QTextDocument& document);

}  // namespace rkx
