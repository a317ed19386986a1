/*
 * Answers requests for the local asset scheme out of the asset table. Registration gives WebKit a
 * callback and a bare pointer to the table; each request then looks its URI up there and ends in
 * one finish call, either with a stream over the body or with a not-found error.
 */
#include "platform/webview/asset_scheme.h"

#include <string>
#include <utility>

#include "core/assets/local_asset_origin.h"
#include "core/settings.h"

namespace vexmor::platform {
namespace {

void FinishWithError(WebKitURISchemeRequest* request) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND,
                                      "Not a document of the local asset origin");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void AnswerRequest(WebKitURISchemeRequest* request, gpointer assets) {
  std::optional<Asset> asset = AnswerLocalAssetRequest(*static_cast<const AssetTable*>(assets),
                                                       webkit_uri_scheme_request_get_uri(request));
  if (!asset) {
    FinishWithError(request);
    return;
  }
  // The body moves into the stream and is freed with it: the decompressed page
  // lives only as long as WebKit reads it.
  auto* body = new std::string(std::move(asset->body));
  // GBytes only borrows the string's buffer, so the string sits on the heap and the last argument
  // lets the free function delete it once the final reference goes.
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer text) { delete static_cast<std::string*>(text); },
      body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  const std::string media_type(asset->media_type);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(g_bytes_get_size(bytes)),
                                   media_type.c_str());
  // The stream keeps its own reference to the bytes and WebKit its own to the stream, so these two
  // calls drop only ours.
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

void RegisterAssetScheme(WebKitWebContext* context, const AssetTable& assets) {
  const std::string scheme(LocalAssetScheme);
  // The cast only fits the gpointer parameter: AnswerRequest turns it back to const. There is no
  // destroy function because the context does not own the table.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), AnswerRequest,
                                         const_cast<AssetTable*>(&assets), nullptr);
}

}  // namespace vexmor::platform
