#pragma once

#include "base/BaseLocation.h"

#include <QString>

#include <memory>
#include <optional>

class MainWindow;
class EditorWindow;
class ThemeWindow;
class QuestionWindow;
class IntegrityReport;

// The program's windows, made once in a fixed order and destroyed in the
// reverse order.
struct Windows
{
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<EditorWindow> editor;
    std::unique_ptr<ThemeWindow> themeWindow;
    std::unique_ptr<QuestionWindow> questionWindow;
    // The base's check in the background; its damage said once.
    std::unique_ptr<IntegrityReport> integrity;

    Windows();
    Windows(Windows &&) noexcept;
    ~Windows();
};

// Makes the windows: the main window (which opens `base`), the editor (which
// opens its tables), the theme window (whose table waits for New game) and the
// question window; the base is checked in the background once the main window
// has been painted. Failures of the base are reported and start-up goes on. When the database access layer itself cannot be made,
// the "Application Error" box is shown and nothing is returned: the program
// then ends with status 1.
std::optional<Windows> makeWindows(const BaseLocation &base = BaseLocation());

// Loads Qt's own texts in Russian (file dialogs, context menus, the standard
// buttons), whatever the locale says: qtbase_ru.qm from Qt's translations folder
// (Debian's qt6-translations-l10n). Once per application; false when the file
// is missing, and the program then goes on with Qt's English.
bool loadQtTranslations();

class AccessLayerError;
// Shows the "Application Error" box for a database access layer that cannot be made.
void reportAccessLayerError(const AccessLayerError &error);

// The text of the "Application Error" box.
QString applicationErrorText(const QString &kind, const QString &module, quintptr address,
                             const QString &message);
