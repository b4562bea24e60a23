#pragma once
// Texts between the game (UTF-8) and Java (UTF-16). The virtual machine's own "UTF-8" functions speak a modified
// form that differs from real UTF-8 for U+0000 and every character beyond the BMP, so the conversion is done here.
#include <jni.h>

#include <string>
#include <string_view>

namespace vodra_jni {

// A new local reference, or null when the machine is out of memory (an exception is then pending). Invalid UTF-8
// becomes U+FFFD.
jstring toJava(JNIEnv* env, std::string_view utf8);

// The text up to its first U+0000, as String.getBytes("utf-8") gives it: a lone surrogate becomes "?"; null
// gives "".
std::string jstringTostring(JNIEnv* env, jstring text);

// The pure conversions behind them.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace vodra_jni
