// Modal message boxes. The engine names the kind, the message and the buttons; the answer
// tells a box closed from its title bar apart from OK, which some questions treat
// differently. Every box carries a message id beside its exact text, so that programs
// driving the engine (the command line, tests) act on what a box means, never on its words.
#pragma once

#include <string>

namespace rkx {

enum class BoxKind { Plain, Information, Warning, Error };
enum class BoxButtons { Ok, YesNo, CancelIgnore };
enum class BoxAnswer { Ok, Yes, No, Cancel, Ignore, ClosedFromTitleBar };

enum class MessageId {
    // The port and the line.
    PortNotAvailable,
    PortNotAvailableForUpload,
    PortOpenFailed,
    NoPortFound,
    SendOnClosedPort,
    WriteFailed,
    LineBreak,
    LineError,
    UnknownRequest,
    LinkLost,  // six missing or bad replies in a row; no box of its own
    // Versions.
    InterfaceNotSupported,
    VersionNotSupported,
    ProductNotSupported,     // another product family's settings or controller
    ForeignSettingsRefused,  // another family's settings are never written to a controller
    FileDoesNotMatch,
    UploadAfterDownload,
    ControllerNewer,
    FileNewer,
    // Access levels and passwords.
    AccessRefused,
    ForbiddenCombination,
    PasswordEmpty,
    PasswordWrong,
    NewPasswordMismatch,
    NewPasswordRefused,
    // Editing.
    UseTheList,
    PresetTableUnreadable,
    PresetCellInvalid,
    // Files.
    MappingFileUnreadable,
    MappingFileNotSaved,
    MappingFileCheckFailed,
    PortSettingMissing,
    PortSettingNotSaved,
    PortNameTooLong,
    ScalingNotSaved,
    HelpNotFound,
    LiveLogFailed,
};

// What a box says: its meaning, its exact text and, under it, the details that explain it
// (a port's name and the system's reason); empty when there are none.
struct Message {
    MessageId id;
    std::string text;
    std::string detail = {};
};

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual BoxAnswer showBox(BoxKind kind, const Message& message, BoxButtons buttons) = 0;
};

// How a part of the connection shows a box: through its host, which draws the screen first.
class BoxSink {
  public:
    virtual BoxAnswer ShowBox(BoxKind kind, const Message& message,
                              BoxButtons buttons = BoxButtons::Ok) = 0;

  protected:
    ~BoxSink() = default;
};

}  // namespace rkx
