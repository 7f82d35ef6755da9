// The mark that a main window's form puts on its widget: the application finds the parent of its
// boxes by it among the toolkit's windows, without asking the forms.
#pragma once

inline constexpr char kMainFormProperty[] = "gemstackMainForm";
