// The tool's fixed message texts, word for word as operators and manuals know them.
#pragma once

#include <string_view>

namespace rkx::msg {

inline constexpr std::string_view kSendOnClosedPort = "USB rrrrr communicatie error";
inline constexpr std::string_view kWriteError = "USB communication error";
inline constexpr std::string_view kPortNotAvailable =
    "COM port not available or USB cable not connected";
inline constexpr std::string_view kPortNotAvailableUpload =
    "COM port not available or USB cable not connected 999 !!! ";
inline constexpr std::string_view kNoPortFound =
    "No COM port or connection is found\r\nplease check USB cable and that the power(12V) is "
    "connected to ECU ";
inline constexpr std::string_view kCommErrorTest = "Comm Error test";
inline constexpr std::string_view kCommErrorTest2 = "Comm error test2";
inline constexpr std::string_view kLineBreak = "Comm error break 0";
inline constexpr std::string_view kLineError = "Comm error break 1";
inline constexpr std::string_view kCommErrorsPrefix = "Comm errors: ";

inline constexpr std::string_view kNotSupportedTail =
    "\r\r\nis not supported by this software \r\r\nCall your software supplier for information !!!";
inline constexpr std::string_view kDongleVersionPrefix = "This CAN dongle version nr : ";
inline constexpr std::string_view kVersionPrefix = "This version nr : ";
inline constexpr std::string_view kWithSerial = " with serialnumber : ";
inline constexpr std::string_view kRkxOnly =
    "This software is for RKX motormanagement systems only\r\r\nCall your software supplier for "
    "the correct version !!!";
inline constexpr std::string_view kVelmorOnly =
    "This software is for Velmor Fuel Pump controller only\r\r\nCall your Software supplier for "
    "the correct version !!!";
inline constexpr std::string_view kFileMismatchPrefix =
    "The file does not match the current system!!!\r\r\nFile version nr  : ";
inline constexpr std::string_view kSystemVersionPrefix = "\r\r\nSystem version nr: ";
inline constexpr std::string_view kUploadAfterDownload =
    "After downloading, upload data (System -> PC)\r\r\nand check all settings for correct "
    "values!!!";
inline constexpr std::string_view kEcuNewer =
    "ECU is newer then the PC software\n\rplease download newer PC software";
inline constexpr std::string_view kEcuNewerDownload =
    "ECU is newer then the PC software\n\rPlease download newer PC software";
inline constexpr std::string_view kFileNewer =
    "The file is newer then the PC software\n\rplease download newer PC software";

inline constexpr std::string_view kAccessRefused = "Changing settings is not possible !!!";
inline constexpr std::string_view kPasswordWrong =
    "Password is not correct !!!\r\r\nPlease try again";
inline constexpr std::string_view kNewPasswordRefused =
    "Password is transmitted not correctly !!!\r\r\nPlease try again";
inline constexpr std::string_view kPasswordEmpty = "Password can't be empty\r\r\nplease try again";
inline constexpr std::string_view kNewPasswordMismatch =
    "New password is not correct !!!\r\r\nplease try again";
inline constexpr std::string_view kForbiddenCombination = "This combination is not possible !!!";
inline constexpr std::string_view kDoNotEdit = "Do not edit\r\nuse pulldown menu !!!";

inline constexpr std::string_view kSavePortFirst =
    "Please click on the auto search button\r\nor select manually the COM port !!!";
inline constexpr std::string_view kComIniWriteError = "Write Error File: com.ini";
inline constexpr std::string_view kScIniWriteError = "Write Error File: sc.ini";

inline constexpr std::string_view kOffline = "Communication is offline";

}  // namespace rkx::msg
