// The tool's fixed message texts, word for word as operators and manuals know them.
#pragma once

#include <string_view>

#include "connection/dialogs.h"

namespace rkx {

// A message whose text never changes.
struct FixedMessage {
    MessageId id;
    std::string_view text;
    operator Message() const { return {id, std::string(text)}; }
};

}  // namespace rkx

namespace rkx::msg {

inline constexpr FixedMessage kSendOnClosedPort{MessageId::SendOnClosedPort,
                                                "USB rrrrr communicatie error"};
inline constexpr FixedMessage kWriteError{MessageId::WriteFailed, "USB communication error"};
inline constexpr FixedMessage kPortNotAvailable{
    MessageId::PortNotAvailable, "COM port not available or USB cable not connected"};
inline constexpr FixedMessage kPortNotAvailableUpload{
    MessageId::PortNotAvailableForUpload,
    "COM port not available or USB cable not connected 999 !!! "};
inline constexpr FixedMessage kNoPortFound{
    MessageId::NoPortFound,
    "No COM port or connection is found\r\nplease check USB cable and that the power(12V) is "
    "connected to ECU "};
inline constexpr FixedMessage kCommErrorTest{MessageId::UnknownRequest, "Comm Error test"};
inline constexpr FixedMessage kCommErrorTest2{MessageId::UnknownRequest, "Comm error test2"};
inline constexpr FixedMessage kLineBreak{MessageId::LineBreak, "Comm error break 0"};
inline constexpr FixedMessage kLineError{MessageId::LineError, "Comm error break 1"};
inline constexpr std::string_view kCommErrorsPrefix = "Comm errors: ";

inline constexpr std::string_view kNotSupportedTail =
    "\r\r\nis not supported by this software \r\r\nCall your software supplier for information !!!";
inline constexpr std::string_view kDongleVersionPrefix = "This CAN dongle version nr : ";
inline constexpr std::string_view kVersionPrefix = "This version nr : ";
inline constexpr std::string_view kWithSerial = " with serialnumber : ";
inline constexpr FixedMessage kRkxOnly{
    MessageId::ProductNotSupported,
    "This software is for RKX motormanagement systems only\r\r\nCall your software supplier for "
    "the correct version !!!"};
// The writes go word for word to addresses that mean other things in another product.
inline constexpr std::string_view kForeignSettingsPrefix =
    "Down-load refused: the settings in the editor are of version ";
inline constexpr std::string_view kForeignSettingsTail =
    ",\nnot of an RKX controller. Nothing was sent to the controller.";

inline constexpr FixedMessage kVelmorOnly{
    MessageId::ProductNotSupported,
    "This software is for Velmor Fuel Pump controller only\r\r\nCall your Software supplier for "
    "the correct version !!!"};
inline constexpr std::string_view kFileMismatchPrefix =
    "The file does not match the current system!!!\r\r\nFile version nr  : ";
inline constexpr std::string_view kSystemVersionPrefix = "\r\r\nSystem version nr: ";
inline constexpr FixedMessage kUploadAfterDownload{
    MessageId::UploadAfterDownload,
    "After downloading, upload data (System -> PC)\r\r\nand check all settings for correct "
    "values!!!"};
inline constexpr FixedMessage kEcuNewer{
    MessageId::ControllerNewer,
    "ECU is newer then the PC software\n\rplease download newer PC software"};
inline constexpr FixedMessage kEcuNewerDownload{
    MessageId::ControllerNewer,
    "ECU is newer then the PC software\n\rPlease download newer PC software"};
inline constexpr FixedMessage kFileNewer{
    MessageId::FileNewer,
    "The file is newer then the PC software\n\rplease download newer PC software"};

inline constexpr FixedMessage kAccessRefused{MessageId::AccessRefused,
                                             "Changing settings is not possible !!!"};
inline constexpr FixedMessage kPasswordWrong{MessageId::PasswordWrong,
                                             "Password is not correct !!!\r\r\nPlease try again"};
inline constexpr FixedMessage kNewPasswordRefused{
    MessageId::NewPasswordRefused,
    "Password is transmitted not correctly !!!\r\r\nPlease try again"};
inline constexpr FixedMessage kPasswordEmpty{MessageId::PasswordEmpty,
                                             "Password can't be empty\r\r\nplease try again"};
inline constexpr FixedMessage kNewPasswordMismatch{
    MessageId::NewPasswordMismatch, "New password is not correct !!!\r\r\nplease try again"};
inline constexpr FixedMessage kForbiddenCombination{MessageId::ForbiddenCombination,
                                                    "This combination is not possible !!!"};
inline constexpr FixedMessage kDoNotEdit{MessageId::UseTheList,
                                         "Do not edit\r\nuse pulldown menu !!!"};

inline constexpr FixedMessage kSavePortFirst{
    MessageId::PortSettingMissing,
    "Please click on the auto search button\r\nor select manually the COM port !!!"};
inline constexpr FixedMessage kComIniWriteError{MessageId::PortSettingNotSaved,
                                                "Write Error File: com.ini"};
// com.ini keeps 20 characters of a name; a cut name would open another port or none.
inline constexpr FixedMessage kPortNameTooLong{
    MessageId::PortNameTooLong, "The port name is too long to be saved (at most 20 characters)"};
inline constexpr FixedMessage kScIniWriteError{MessageId::ScalingNotSaved,
                                               "Write Error File: sc.ini"};

inline constexpr std::string_view kOffline = "Communication is offline";

}  // namespace rkx::msg
