// Open documents: each with its drawing, LISP functions and variables, system
// variables, view and UCS. Opening and closing tell every loaded module.
#include <algorithm>
#include <filesystem>

#include "arx/database.h"
#include "host_internal.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::unique_ptr<arx::Document>> g_documents;
arx::Document* g_current = nullptr;
int g_lastNumber = 0;

arx::Document* AddDocument(std::unique_ptr<arx::Document> document) {
  arx::Document* added = document.get();
  g_documents.push_back(std::move(document));
  arx::ActivateDocument(added);
  arx::detail::SendToModulesInDocument(added, AcRx::kLoadDwgMsg);
  return added;
}

std::unique_ptr<arx::Document> MakeDocument(std::unique_ptr<AcDbDatabase> database) {
  auto document = std::make_unique<arx::Document>();
  document->number = ++g_lastNumber;
  document->name = "Drawing" + std::to_string(document->number) + ".dxf";
  document->drawing = std::move(database);
  arx::detail::InstallDefaultSystemVariables(*document);
  return document;
}

void SetPath(arx::Document& document, const std::string& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  document.path = absolute.string();
  document.name = absolute.filename().string();
}

bool IsOpen(const arx::Document* document) {
  return std::any_of(g_documents.begin(), g_documents.end(), [document](const auto& d) { return d.get() == document; });
}

}  // namespace

namespace arx {

Document::Document() = default;
Document::~Document() = default;

Document* NewDocument() { return AddDocument(MakeDocument(std::make_unique<AcDbDatabase>(true))); }

Document* OpenDocument(const std::string& dxfPath, std::string* error) {
  auto database = std::make_unique<AcDbDatabase>(false);
  std::string reason;
  if (!database->readDxf(dxfPath, &reason)) {
    if (error) *error = "Cannot open " + dxfPath + ": " + reason;
    return nullptr;
  }
  auto document = MakeDocument(std::move(database));
  SetPath(*document, dxfPath);
  return AddDocument(std::move(document));
}

bool SaveDocument(Document* document, const std::string& dxfPath, std::string* error) {
  if (!IsOpen(document)) {
    if (error) *error = "The document is not open.";
    return false;
  }
  detail::SendToModulesInDocument(document, AcRx::kSaveMsg);
  std::string reason;
  if (!document->drawing->writeDxf(dxfPath, &reason)) {
    if (error) *error = "Cannot save " + dxfPath + ": " + reason;
    return false;
  }
  SetPath(*document, dxfPath);
  return true;
}

void CloseDocument(Document* document) {
  if (!IsOpen(document)) return;
  detail::SendToModulesInDocument(document, AcRx::kUnloadDwgMsg);
  auto it =
      std::find_if(g_documents.begin(), g_documents.end(), [document](const auto& d) { return d.get() == document; });
  std::unique_ptr<Document> closing = std::move(*it);
  g_documents.erase(it);
  if (g_current == document) ActivateDocument(g_documents.empty() ? nullptr : g_documents.back().get());
}

void CloseAllDocuments() {
  while (!g_documents.empty()) CloseDocument(g_documents.back().get());
}

Document* CurrentDocument() { return g_current; }

void ActivateDocument(Document* document) {
  if (document && !IsOpen(document)) return;
  detail::MakeCurrent(document);
}

AcDbDatabase* DocumentDatabase(Document* document) { return IsOpen(document) ? document->drawing.get() : nullptr; }

const std::string& DocumentPath(Document* document) {
  static const std::string kNone;
  return IsOpen(document) ? document->path : kNone;
}

const std::string& DocumentName(Document* document) {
  static const std::string kNone;
  return IsOpen(document) ? document->name : kNone;
}

std::vector<Document*> OpenDocuments() {
  std::vector<Document*> documents;
  for (const auto& document : g_documents) documents.push_back(document.get());
  return documents;
}

}  // namespace arx

namespace arx::detail {

void MakeCurrent(Document* document) {
  g_current = document;
  SetCurrentDatabase(document ? document->drawing.get() : nullptr);
}

AcRx::AppRetCode SendInDocument(Document* document, Module* module, AcRx::AppMsgCode message) {
  Document* previous = g_current;
  MakeCurrent(document);
  AcRx::AppRetCode code = SendToModule(module, message);
  MakeCurrent(previous == nullptr || IsOpen(previous) ? previous : document);
  return code;
}

void SendToModulesInDocument(Document* document, AcRx::AppMsgCode message) {
  for (Module* module : ModuleSnapshot())
    if (FindModuleById(module)) SendInDocument(document, module, message);
}

}  // namespace arx::detail

AcApDocument* AcApDocManager::curDocument() const { return arx::CurrentDocument(); }
AcApDocument* AcApDocManager::mdiActiveDocument() const { return arx::CurrentDocument(); }
int AcApDocManager::documentCount() const { return static_cast<int>(g_documents.size()); }

AcApDocManager* acDocManagerPtr() {
  static AcApDocManager manager;
  return &manager;
}
