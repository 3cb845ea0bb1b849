#pragma once
// Language texts as Qt strings (the language files are UTF-8).
#include <QString>

#include <string>
#include <string_view>

namespace tarvolin::ui {

QString LangText(std::string_view key, int languageIndex);   // section TEXT
QString LightText(std::string_view key, int languageIndex);  // section LIGHT

// A UTF-8 string of the core (a text, a file name) as a Qt string.
inline QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace tarvolin::ui
