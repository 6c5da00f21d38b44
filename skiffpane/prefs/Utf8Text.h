#pragma once
// Property values are UTF-8 texts; QML's are QStrings.

#include <QString>
#include <string>

namespace skiffpane {

inline QString fromUtf8Text(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

inline std::string toUtf8Text(const QString& text) {
    return text.toUtf8().toStdString();
}

}  // namespace skiffpane
