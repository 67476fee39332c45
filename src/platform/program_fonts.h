// Fonts that come with the program, in the "fonts" folder beside it. The Windows package
// ships DejaVu Sans there: the service report and the quick-start documents ask for it by
// name, and a Windows without it would set them in another font (and a bare Wine prefix has
// none that Qt can embed in a PDF). Where the folder is missing, as on Linux, whose
// packages take the system's fonts, nothing happens.
#pragma once

#include <QString>

namespace rkx {

// Adds every font file in `programFolder`/fonts to the application's fonts; the families
// added, for a message. Call after the Q(Gui)Application exists.
QStringList LoadProgramFonts(const QString& programFolder);

// The same for the folder of the running program.
QStringList LoadProgramFonts();

}  // namespace rkx
