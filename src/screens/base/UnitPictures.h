// The names of the pictures that stand for a course's units.
#pragma once

#include <QString>

class TPlanNode;

// Empty for a template that does not take a number.
QString NumberedPictureName(const QString& pictureTemplate, int number);
// For the video display: the picture of the node's unit, or the course's still. The node may be null.
QString StillPictureName(TPlanNode* node);
