/*
 * Turns token endpoint answers into a Conn and hands out access tokens, renewing them when needed.
 * valid_access_token holds CONNECTION from the load through the renewal and the save, so callers
 * queue and a later one finds the new token instead of spending the same refresh token again.
 * token_request separates a refused grant, after which the stored connection is deleted, from
 * other failures, which leave it in place.
 */
#include "vault/token_provider.h"

#include <cstdio>
#include <iostream>

#include "vault/http_client.h"
#include "vault/strict_json.h"

namespace pf::vault {

std::optional<TokenSet> read_token_set(const std::string& body) {
    auto value = parse_strict_object(body);
    if (!value) return std::nullopt;
    const auto& o = *value;
    TokenSet t;
    auto access = o.find("access_token");
    auto expires = o.find("expires_in");
    auto refresh = o.find("refresh_token");
    if (access == o.end() || !access->is_string()) return std::nullopt;
    if (expires == o.end() || !expires->is_number_unsigned()) return std::nullopt;
    if (refresh == o.end() || !refresh->is_string()) return std::nullopt;
    t.access_token = access->get<std::string>();
    t.expires_in = expires->get<std::uint64_t>();
    t.refresh_token = refresh->get<std::string>();
    // The scope may be absent, which leaves "", but one of another type makes the whole answer
    // unreadable.
    if (auto scope = o.find("scope"); scope != o.end()) {
        if (!scope->is_string()) return std::nullopt;
        t.scope = scope->get<std::string>();
    }
    return t;
}

TokenOutcome token_request(const std::string& base, const std::string& form) {
    HttpRequest request;
    request.url = base + "/token";
    request.headers = {{"content-type", "application/x-www-form-urlencoded"}, {"accept", "application/json"}};
    request.body = form;
    auto result = post_with_retries(request);
    if (!result.is_ok()) return TokenOutcome::fail(result.error());
    const HttpResponse& response = result.value();
    const std::string body = utf8_lossy(response.body);
    const long status = response.status;
    if (status >= 200 && status <= 299) {
        if (auto tokens = read_token_set(body)) return TokenOutcome::ok(std::move(tokens));
        return TokenOutcome::fail(kAnswerUnreadable);
    }
    std::string code;
    if (auto value = parse_json(body); value && value->is_object()) {
        auto it = value->find("error");
        if (it != value->end() && it->is_string()) code = it->get<std::string>();
    }
    // Only these two codes with these two statuses mean that the grant is dead, and
    // valid_access_token then deletes the connection. A 400 with another code, or with a body that
    // is not JSON, falls through to the last line and keeps it.
    if ((status == 400 || status == 401) && (code == "invalid_grant" || code == "invalid_client"))
        return TokenOutcome::ok(std::nullopt);
    if (status == 429) return TokenOutcome::fail(kBusy);
    if (status >= 500) return TokenOutcome::fail(kUnavailableNow);
    return TokenOutcome::fail("failed: Orvane refused the request (" + std::to_string(status) + " " + code + ")");
}

Conn conn_from_tokens(const std::string& client_id, const TokenSet& tokens) {
    Conn c;
    c.client_id = client_id;
    c.access = tokens.access_token;
    c.refresh = tokens.refresh_token;
    c.scope = tokens.scope;
    // A lifetime of 10 is raised to 60, which is still below the renewal margin of 120, so the
    // next call without a rejected token renews at once.
    c.access_exp = unix_now() + std::max(tokens.expires_in, kMinLifetimeS);
    return c;
}

void revoke_token(const std::string& base, const Conn& conn) {
    auto client = http_client();
    if (!client.is_ok()) return;
    HttpRequest request;
    request.url = base + "/revoke";
    request.headers = {{"content-type", "application/x-www-form-urlencoded"}};
    request.body = form_encode(
        {{"token", conn.refresh}, {"token_type_hint", "refresh_token"}, {"client_id", conn.client_id}});
    request.read_body = [](long) { return false; };  // the head is enough
    (void)client.value()->post(request);
}

Outcome<std::string> valid_access_token(const std::string& base, const std::optional<std::string>& rejected) {
    ConnectionLock lock;
    ConnState& state = lock.state();
    if (const auto loaded = load_connection(state, base); !loaded.is_ok())
        return Outcome<std::string>::fail(loaded.error());
    if (!state.conn) return Outcome<std::string>::fail(kNotConnected);
    if (rejected) {
        // A different stored token means that the rejected one has been replaced in the meantime,
        // so the stored one is returned without another renewal.
        if (state.conn->access != *rejected) return Outcome<std::string>::ok(state.conn->access);
    } else if (unix_now() + kRenewMarginS < state.conn->access_exp) {
        // With access_exp at 1000, the token is handed out at 879 (999 < 1000) but renewed at 880.
        return Outcome<std::string>::ok(state.conn->access);
    }
    const std::string form = form_encode({{"grant_type", "refresh_token"},
                                          {"refresh_token", state.conn->refresh},
                                          {"client_id", state.conn->client_id},
                                          {"resource", base + "/mcp"}});
    const TokenOutcome renewed = token_request(base, form);
    if (!renewed.is_ok()) return Outcome<std::string>::fail(renewed.error());
    if (!renewed.value()) {
        run_keychain([base] { delete_conn(base); return 0; });
        // loaded stays true, so this call answers kDisconnected and later ones, while conn is
        // empty, kNotConnected without reading the store.
        state.conn.reset();
        return Outcome<std::string>::fail(kDisconnected);
    }
    state.conn = conn_from_tokens(state.conn->client_id, *renewed.value());
    // A failed save is only reported: the new tokens are in memory and serve this process, so the
    // call still succeeds.
    if (const Outcome<void> kept = keep_conn(base, *state.conn); !kept.is_ok()) {
        std::string line = "orvane: the renewed access could not be kept in the keychain: " + kept.error() + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
    return Outcome<std::string>::ok(state.conn->access);
}

}  // namespace pf::vault
