// The service connection's pure helpers: address check, error texts, form
// encoding, PKCE, random tokens, the stored record and the token answer.
#include <gtest/gtest.h>

#include "vault/http_client.h"
#include "vault/service_address.h"
#include "vault/stored_connection.h"
#include "vault/token_provider.h"

using namespace pf::vault;

// Spellings of one origin must give one string: scheme and host go to lower case, a closing slash
// goes, and :443 is dropped as the https default while 8443 stays.
TEST(ServiceBase, AcceptsAndNormalises) {
    struct Case { const char* url; const char* base; };
    const Case cases[] = {
        {"https://orvane.example", "https://orvane.example"},
        {"https://orvane.example/", "https://orvane.example"},
        {"https://orvane.example:8443", "https://orvane.example:8443"},
        {"https://orvane.example:8443/", "https://orvane.example:8443"},
        {"https://orvane.example:443/", "https://orvane.example"},
        {"https://Orvane.Example", "https://orvane.example"},
        {"HTTPS://orvane.example", "https://orvane.example"},
        {"https://127.0.0.1:18443", "https://127.0.0.1:18443"},
    };
    for (const auto& c : cases) {
        auto b = service_base_of(c.url);
        ASSERT_TRUE(b.is_ok()) << c.url << ": " << b.error();
        EXPECT_EQ(b.value(), c.base) << c.url;
    }
}

// User details, a path, a query or a fragment refuse the address, even a bare "?" with nothing
// after it. The fault text is the same for all rows, so it does not tell which part was wrong.
TEST(ServiceBase, RefusesAnythingButAPlainHttpsOrigin) {
    const char* bad[] = {
        "http://orvane.example",        "https://user@orvane.example", "https://user:pw@orvane.example",
        "https://:pw@orvane.example",   "https://orvane.example/api",  "https://orvane.example/?a=1",
        "https://orvane.example/#top",  "https://orvane.example?",     "ftp://orvane.example",
        "not an address",               "",                            "https://",
    };
    for (const char* url : bad) {
        auto b = service_base_of(url);
        EXPECT_FALSE(b.is_ok()) << url;
        if (!b.is_ok()) { EXPECT_EQ(b.error(), "failed: Orvane's address must be https") << url; }
    }
}

TEST(ServiceBase, TestOverrideGoesThroughTheSameCheck) {
    set_service_url_for_tests("http://127.0.0.1:1");
    EXPECT_EQ(service_base().error(), "failed: Orvane's address must be https");
    set_service_url_for_tests("https://127.0.0.1:9/");
    EXPECT_EQ(service_base().value(), "https://127.0.0.1:9");
    // An empty override brings the compiled-in address back. It is set last so that later tests in
    // this process do not inherit the loopback address.
    set_service_url_for_tests("");
    EXPECT_EQ(service_base().value(), service_base_of(PF_SERVICE_URL).value());  // the compiled-in address
}

// The text is the kind's word, then the causes in brackets, joined by ": "; the top-level message
// does not appear. Words holding an address are dropped, and if nothing is left the brackets go
// too. CR and LF each become a space, so "\r\n" leaves two.
TEST(ErrorDetail, Table) {
    const std::string long_cause(400, 'x');
    // The limit counts characters, not bytes: 299 letters and one two-byte character are 300
    // characters in 301 bytes, hence substr(0, 301) below.
    std::string accents;
    for (int i = 0; i < 299; ++i) accents += 'a';
    accents += "\xC3\xA9\xC3\xA9";  // two-byte characters straddling the cut
    struct Case { ErrorKind kind; std::vector<std::string> causes; std::string want; };
    const Case cases[] = {
        {ErrorKind::Timeout, {}, "timeout"},
        {ErrorKind::Connect,
         {"refused", "tcp connect error at https://orvane.example/token?code=secret now"},
         "connect (refused: tcp connect error at now)"},
        {ErrorKind::Answer, {"line one\r\nline two"}, "answer (line one  line two)"},
        {ErrorKind::Other, {"a  b"}, "other (a  b)"},
        {ErrorKind::Request, {long_cause}, "request (" + std::string(300, 'x') + ")"},
        {ErrorKind::Request, {accents}, "request (" + accents.substr(0, 301) + ")"},
        {ErrorKind::Connect, {"https://only.an/address"}, "connect"},
    };
    for (const auto& c : cases) {
        HttpError e{c.kind, "top-level message", c.causes};
        EXPECT_EQ(error_detail(e), c.want);
    }
}

// The empty piece between two spaces is kept, so "a  b" comes back unchanged, while a dropped
// address takes one of its spaces with it.
TEST(DropUrlWords, KeepsOtherPiecesInOrder) {
    EXPECT_EQ(drop_url_words("a https://x/y b"), "a b");
    EXPECT_EQ(drop_url_words("a  b"), "a  b");
    EXPECT_EQ(drop_url_words("x://y"), "");
    EXPECT_EQ(drop_url_words(""), "");
}

// Timeout, Connect and Request give one fixed text whatever the message says. Answer and Other
// pass on the top-level message without its address words and leave the causes out, the reverse of
// error_detail().
TEST(RequestFault, KindsGiveOfflineOrUnavailable) {
    EXPECT_EQ(request_fault({ErrorKind::Timeout, "Timeout was reached", {}}), "offline: Orvane could not be reached");
    EXPECT_EQ(request_fault({ErrorKind::Connect, "Couldn't connect to server", {}}), "offline: Orvane could not be reached");
    EXPECT_EQ(request_fault({ErrorKind::Request, "Server returned nothing", {}}), "offline: Orvane could not be reached");
    EXPECT_EQ(request_fault({ErrorKind::Answer, "Failure when receiving data from the peer", {"cause"}}),
              "unavailable: Failure when receiving data from the peer");
    EXPECT_EQ(request_fault({ErrorKind::Other, "bad https://orvane.example/x thing", {}}), "unavailable: bad thing");
}

// A space becomes + rather than %20, and ~ is escaped while * - . _ stay. Other text is escaped
// byte by byte, so a two-byte character gives two escapes, and an empty value keeps its "=".
TEST(FormEncode, Table) {
    using P = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(form_encode({}), "");
    EXPECT_EQ(form_encode(P{{"grant_type", "refresh_token"}, {"scope", "a b"}}), "grant_type=refresh_token&scope=a+b");
    EXPECT_EQ(form_encode(P{{"v", "x/y=z"}}), "v=x%2Fy%3Dz");
    EXPECT_EQ(form_encode(P{{"k", "*-._~!"}}), "k=*-._%7E%21");
    EXPECT_EQ(form_encode(P{{"u", "https://h:1/p?q&r"}}), "u=https%3A%2F%2Fh%3A1%2Fp%3Fq%26r");
    EXPECT_EQ(form_encode(P{{"\xC3\xA9", ""}}), "%C3%A9=");
}

// The challenge is the SHA-256 of the verifier's characters as they stand, not of bytes decoded
// from them, in URL-safe Base64 without padding.
TEST(Pkce, Rfc7636AppendixB) {
    EXPECT_EQ(pkce_challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(RandomToken, LengthsAndAlphabet) {
    // A character carries six bits and there is no padding: 32 bytes are 256 bits, so 43
    // characters; 24 bytes fill 32 exactly; one byte needs 2.
    for (auto [bytes, chars] : {std::pair{32, 43}, std::pair{24, 32}, std::pair{1, 2}, std::pair{0, 0}}) {
        std::string t = random_token(bytes);
        EXPECT_EQ(t.size(), static_cast<size_t>(chars));
        EXPECT_EQ(t.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
    }
    EXPECT_NE(random_token(32), random_token(32));
}

// A sequence cut short gives one U+FFFD for its two bytes, but an encoded surrogate gives three,
// because ED may not be followed by A0 and so each byte is bad by itself.
TEST(Utf8Lossy, ReplacesBadSequences) {
    EXPECT_EQ(utf8_lossy("ok \xC3\xA9"), "ok \xC3\xA9");
    EXPECT_EQ(utf8_lossy("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(utf8_lossy("\xE2\x82"), "\xEF\xBF\xBD");          // cut short
    EXPECT_EQ(utf8_lossy("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
}

TEST(ConnJson, WritesTheFixedOrderAndReadsStrictly) {
    // The quote in access and the backslash in refresh make the exact text below check the
    // escaping too.
    Conn c{"https://h/clients/pennyfold.json", "a\"t", 17, "r\\t", ""};
    EXPECT_EQ(conn_json(c),
              R"({"client_id":"https://h/clients/pennyfold.json","access":"a\"t","access_exp":17,"refresh":"r\\t","scope":""})");
    EXPECT_EQ(conn_from_json(conn_json(c)), c);
    // Other order, an extra member, white space after: read.
    auto other = conn_from_json(R"( {"scope":"s","extra":[1],"refresh":"r","access_exp":5,"access":"a","client_id":"c"} )");
    ASSERT_TRUE(other);
    EXPECT_EQ(conn_json(*other), R"({"client_id":"c","access":"a","access_exp":5,"refresh":"r","scope":"s"})");
    // The rules broken here: all five members present, none null or given twice, access_exp a
    // whole number from 0 that fits 64 bits (the long one is 2^64, one too many), and a single
    // object with nothing but white space after it.
    const char* bad[] = {
        "not json",
        R"({"client_id":"c","access":"a","access_exp":5,"refresh":"r"})",
        R"({"client_id":"c","access":"a","access_exp":1.5,"refresh":"r","scope":""})",
        R"({"client_id":"c","access":"a","access_exp":-1,"refresh":"r","scope":""})",
        R"({"client_id":"c","access":"a","access_exp":"5","refresh":"r","scope":""})",
        R"({"client_id":"c","access":"a","access_exp":18446744073709551616,"refresh":"r","scope":""})",
        R"({"client_id":"c","access":"a","access_exp":5,"refresh":"r","scope":null})",
        R"({"client_id":"c","access":"a","access":"b","access_exp":5,"refresh":"r","scope":""})",
        R"({"client_id":"c","access":"a","access_exp":5,"refresh":"r","scope":""} x)",
        R"([1])",
    };
    for (const char* text : bad) EXPECT_FALSE(conn_from_json(text)) << text;
}

// A missing scope reads as empty, but a null one is refused. Members that are not needed, such as
// token_type, are ignored.
TEST(TokenSetRead, Table) {
    auto ok = read_token_set(R"({"token_type":"Bearer","refresh_token":"r","expires_in":30,"access_token":"a"})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->access_token, "a");
    EXPECT_EQ(ok->expires_in, 30u);
    EXPECT_EQ(ok->refresh_token, "r");
    EXPECT_EQ(ok->scope, "");
    // A lifetime of 0 is read as it stands; the floor is applied later, in conn_from_tokens().
    EXPECT_EQ(read_token_set(R"({"access_token":"a","expires_in":0,"refresh_token":"r","scope":"x y"})")->scope, "x y");
    const char* bad[] = {
        R"({"access_token":"a","expires_in":30})",
        R"({"access_token":"a","expires_in":"30","refresh_token":"r"})",
        R"({"access_token":"a","expires_in":-5,"refresh_token":"r"})",
        R"({"access_token":"a","expires_in":3.5,"refresh_token":"r"})",
        R"({"access_token":"a","expires_in":30,"refresh_token":"r","scope":null})",
        R"({"access_token":"a","access_token":"b","expires_in":30,"refresh_token":"r"})",
        R"({"access_token":"a","expires_in":30,"refresh_token":"r"}{})",
        R"("text")",
    };
    for (const char* text : bad) EXPECT_FALSE(read_token_set(text)) << text;
}

// A lifetime under 60 seconds is raised to 60, so 30 gives now + 60, while 3600 is kept. The clock
// is read on both sides of the call, so the bounds hold even if the second turns over in between.
TEST(ConnFromTokens, LifetimeFloorAndFreshScope) {
    TokenSet t{"a", 30, "r", ""};
    auto before = unix_now();
    Conn c = conn_from_tokens("cid", t);
    EXPECT_GE(c.access_exp, before + 60);
    EXPECT_LE(c.access_exp, unix_now() + 60);
    EXPECT_EQ(c.scope, "");
    t.expires_in = 3600;
    EXPECT_GE(conn_from_tokens("cid", t).access_exp, before + 3600);
}

// The port is part of the name, so two services on one host get separate keychain entries.
TEST(KeychainUser, HostAndPort) {
    EXPECT_EQ(keychain_user("https://orvane.example"), "connection orvane.example");
    EXPECT_EQ(keychain_user("https://127.0.0.1:18443"), "connection 127.0.0.1:18443");
}
