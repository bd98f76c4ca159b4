// What the portal learns of the learner's place in the course, and the upload of the plan into the learner's
// portal account.
#pragma once

#include <QString>

#include <string>

class TPlanNode;
class TSagiPlan;

// REG, LANG, CRS and the first node's EL, RC and RS, for the portal page and its links.
QString BuildPortalQuery(const TSagiPlan& plan);
// The display captions from the level down to the node, joined by " | ".
QString GetNodePath(const TPlanNode* node, int firstLevel);
// An address with "?" gets the query of "InternetMenuDefaultParams" for the node; other addresses stay as they are.
QString ExpandPortalUrl(const QString& url, const TPlanNode* node);

// A zip archive with the item "SagiPlan.xml": the plan with the details of the learner's words.
std::string BuildUploadArchive(TSagiPlan& plan);
// Asks for the account, logs in and uploads, and tells the learner how it went.
void UploadPlan(TSagiPlan& plan);
