// Pictures compiled into the program: read in the format their name gives (a plain BMP straight
// into 24 bits), some ahead on a thread of their own, and found by names in any case.
#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <string>

// Reads the picture at a resource path ending in ".png" or ".bmp"; a null image when it is
// missing or unreadable. The format is taken from the name and nothing else is tried: guessing
// it would load and ask every image plugin of the system first, which costs start-up time and
// memory for formats the program never uses. A picture read ahead is taken from there.
QImage ReadResourceImage(const QString& path);

// Starts reading the pictures at these resource paths on a thread of its own, so that their
// decoding runs beside the toolkit's start-up; called before the application object exists, on
// the thread that makes it. ReadResourceImage waits for the thread to end and hands each picture
// out once; WaitForPicturesAhead ends it.
void ReadPicturesAhead(const QStringList& paths);
void WaitForPicturesAhead();

// The picture of a 24-bit uncompressed BMP file's bytes, as a 24-bit (blue, green, red) image; a
// null image for any other kind of BMP, or for bytes that do not hold what the header says.
QImage ReadPlainBmp(const QByteArray& bytes);

// The name in lower case: the skin's pictures are stored so and asked for by name in any case.
std::string Lower(std::string s);
