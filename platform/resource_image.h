// Pictures compiled into the program, read in the format their name gives.
#pragma once
#include <QImage>
#include <QString>

// Reads the picture at a resource path ending in ".png" or ".bmp"; a null image when it is
// missing or unreadable. The format is taken from the name and nothing else is tried: guessing
// it would load and ask every image plugin of the system first, which costs start-up time and
// memory for formats the program never uses.
QImage ReadResourceImage(const QString& path);
