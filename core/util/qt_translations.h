#pragma once

namespace lorvane::core {

// Qt's own texts (the print, save and file dialogs, the standard buttons,
// the command-line parser's messages) in Brazilian Portuguese, the language
// of the whole program, whatever the machine's locale. Installed once on the
// current application object; false when there is none or Qt's translation
// files are missing (they come with Debian's qt6-translations-l10n).
bool InstallQtTranslations();

} // namespace lorvane::core
