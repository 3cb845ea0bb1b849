#pragma once
// Language texts as Qt strings (the language files are UTF-8).
#include <QString>

#include <string_view>

namespace tarvolin::ui {

QString LangText(std::string_view key, int languageIndex);   // section TEXT
QString LightText(std::string_view key, int languageIndex);  // section LIGHT

}  // namespace tarvolin::ui
