// Writes PNG files whose rows are stored unfiltered.
#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// Qt's writer filters every row of a picture. On our drawings, which are mostly flat colour and clear, that makes the
// file larger and twice as slow to read: the start logo's strip is read at every start. Nothing for a picture that is
// not 32-bit colour, or that carries a colour space or texts.
std::optional<QByteArray> UnfilteredPng(const QImage& image);
