// www.googleapis.com on the wire: the calendar list for a token obtained from the emulated
// accounts.google.com, its query parameters and paging, the bearer and scope checks, Google's
// JSON errors, the seed's calendar section, and the calendars and events of Calendar v3.
#include <gtest/gtest.h>

#include <set>

#include "EmulatorHarness.h"
#include "Flow.h"
#include "JsonValue.h"
#include "Seed.h"

namespace {
const char s_szApis[] = "www.googleapis.com";
const char s_szAccounts[] = "accounts.google.com";
const char s_szList[] = "/calendar/v3/users/me/calendarList";
const char s_szCalendarScope[] = "https://www.googleapis.com/auth/calendar";
const char s_szContactsScope[] = "https://www.google.com/m8/feeds/";
const char s_szRedirect[] = "http://127.0.0.1:5555/callback";

// An access token through the whole code flow, consent approved at once.
std::string s_sCodeFlowToken(const CHttpProbe& probe, std::string_view svScope,
                             std::string_view svLoginHint = "demo.user@example.com") {
    STReply auth =
        probe.Get(s_szAccounts, "/o/oauth2/auth?response_type=code&client_id=demo-"
                                "client&access_type=offline&redirect_uri=" +
                                    std::string(s_szRedirect) + "&scope=" + std::string(svScope) +
                                    "&login_hint=" + std::string(svLoginHint));
    EXPECT_EQ(auth.nStatus, 302) << auth.sBody;
    STReply token = probe.PostForm(
        s_szAccounts, "/o/oauth2/token",
        "code=" + CFlow::s_sParam(auth.sHeader("Location"), "code") +
            "&client_id=demo-client&client_secret=demo-secret&redirect_uri=" + s_szRedirect +
            "&grant_type=authorization_code");
    EXPECT_EQ(token.nStatus, 200) << token.sBody;
    return CFlow::s_sJsonText(token.sBody, "access_token");
}

std::string s_sRefreshToken(const CHttpProbe& probe) {
    STReply token = probe.PostForm(
        s_szAccounts, "/o/oauth2/token",
        "refresh_token=1//demo-refresh-token&client_id=demo-client&client_secret=demo-secret"
        "&grant_type=refresh_token");
    EXPECT_EQ(token.nStatus, 200) << token.sBody;
    return CFlow::s_sJsonText(token.sBody, "access_token");
}

STReply s_Get(const CHttpProbe& probe, std::string_view svTarget, std::string_view svToken,
              std::string_view svMethod = "GET") {
    CHttpProbe::Headers headers;
    if (!svToken.empty())
        headers.emplace_back("Authorization", "Bearer " + std::string(svToken));
    return probe.Send(svMethod, s_szApis, svTarget, {}, {}, headers);
}

CJsonValue s_Json(const STReply& r) {
    auto o = CJsonValue::s_oParse(r.sBody, nullptr);
    EXPECT_TRUE(o) << r.sBody;
    return o ? *o : CJsonValue();
}

std::vector<std::string> s_tabIds(const CJsonValue& list) {
    std::vector<std::string> tab;
    if (const CJsonValue* pItems = list.pFind("items"))
        for (const CJsonValue& item : pItems->Items())
            tab.push_back(item.sText("id"));
    return tab;
}

int s_nRank(std::string_view sv) {
    return sv == "owner" ? 3 : sv == "writer" ? 2 : sv == "reader" ? 1 : 0;
}

// The seeded calendars that a user's list shows, in order.
std::vector<std::string> s_tabSeeded(const CSeed& seed, std::string_view svUser,
                                     std::string_view svMinRole = "freeBusyReader",
                                     bool bShowHidden = false) {
    std::vector<std::string> tab;
    for (const STSeedCalendar& c : seed.Calendars())
        if (c.sUser == svUser && s_nRank(c.sAccessRole) >= s_nRank(svMinRole) &&
            (bShowHidden || !c.bHidden))
            tab.push_back(c.sId);
    return tab;
}

// Google's error: {"error": {"code", "message", "errors": [{"reason"...}], "status"}}.
void s_ExpectGoogleError(const STReply& r, int nCode, std::string_view svStatus,
                         std::string_view svReason, const std::string& sWhat) {
    EXPECT_EQ(r.nStatus, nCode) << sWhat << ": " << r.sBody;
    EXPECT_EQ(r.sHeader("Content-Type"), "application/json; charset=utf-8") << sWhat;
    CJsonValue v = s_Json(r);
    const CJsonValue* pError = v.pFind("error");
    ASSERT_TRUE(pError && pError->bIsObject()) << sWhat << ": " << r.sBody;
    ASSERT_TRUE(pError->pFind("code")) << sWhat;
    EXPECT_EQ(pError->pFind("code")->nGetInt(), nCode) << sWhat;
    EXPECT_FALSE(pError->sText("message").empty()) << sWhat;
    EXPECT_EQ(pError->sText("status"), svStatus) << sWhat;
    const CJsonValue* pErrors = pError->pFind("errors");
    ASSERT_TRUE(pErrors && pErrors->Items().size() == 1) << sWhat << ": " << r.sBody;
    EXPECT_EQ(pErrors->Items()[0].sText("reason"), svReason) << sWhat;
    EXPECT_EQ(pErrors->Items()[0].sText("domain"), "global") << sWhat;
}
} // namespace

TEST(GoogleApis, CalendarListForACodeFlowTokenAsTheLogShowsIt) {
    CEmulatorHarness h;
    std::string sToken = s_sCodeFlowToken(h.Probe(), s_szCalendarScope);
    ASSERT_FALSE(sToken.empty());
    ASSERT_EQ(h.Probe().Send("DELETE", "", "/_emulator/requests").nStatus, 200);

    // As the component lists the calendars: maxResults always, and nothing else.
    const std::string sTarget = std::string(s_szList) + "?maxResults=250";
    STReply r = s_Get(h.Probe(), sTarget, sToken);
    ASSERT_EQ(r.nStatus, 200) << r.sBody;
    EXPECT_EQ(r.sHeader("Content-Type"), "application/json; charset=utf-8");
    CJsonValue list = s_Json(r);
    EXPECT_EQ(list.sText("kind"), "calendar#calendarList");
    EXPECT_EQ(list.pFind("nextPageToken"), nullptr);
    std::vector<std::string> tabExpected =
        s_tabSeeded(h.Emulator().Seed(), "demo.user@example.com");
    ASSERT_GE(tabExpected.size(), 3u) << "the default seed should give the demo user calendars";
    EXPECT_EQ(s_tabIds(list), tabExpected);

    // Every entry carries what the seed says, in Google's shape.
    std::set<std::string> setTags{list.sText("etag")};
    for (const CJsonValue& item : list.pFind("items")->Items()) {
        const STSeedCalendar* pSeeded = nullptr;
        for (const STSeedCalendar& c : h.Emulator().Seed().Calendars())
            if (c.sUser == "demo.user@example.com" && c.sId == item.sText("id"))
                pSeeded = &c;
        ASSERT_TRUE(pSeeded) << item.sText("id");
        EXPECT_EQ(item.sText("kind"), "calendar#calendarListEntry");
        EXPECT_EQ(item.sText("summary"), pSeeded->sSummary);
        EXPECT_EQ(item.sText("timeZone"), pSeeded->sTimeZone);
        EXPECT_EQ(item.sText("accessRole"), pSeeded->sAccessRole);
        // A description is there when the calendar has one, and absent otherwise.
        EXPECT_EQ(item.pFind("description") != nullptr, !pSeeded->sDescription.empty());
        EXPECT_EQ(item.sText("description"), pSeeded->sDescription);
        EXPECT_EQ(item.pFind("primary") != nullptr, pSeeded->bPrimary) << pSeeded->sId;
        std::string sTag = item.sText("etag");
        EXPECT_TRUE(sTag.size() > 2 && sTag.front() == '"' && sTag.back() == '"') << sTag;
        setTags.insert(sTag);
    }
    EXPECT_EQ(setTags.size(), tabExpected.size() + 1) << "entity tags should differ";

    // The same data gives the same answer, tags included.
    EXPECT_EQ(s_Get(h.Probe(), sTarget, sToken).sBody, r.sBody);

    // The log holds the request as received, with its bearer header.
    CJsonValue log = s_Json(h.Probe().Get("", "/_emulator/requests?host=www.googleapis.com"));
    ASSERT_EQ(log.Items().size(), 2u) << log.sSerialize();
    const CJsonValue& entry = log.Items()[0];
    EXPECT_EQ(entry.sText("method"), "GET");
    EXPECT_EQ(entry.sText("target"), sTarget);
    ASSERT_TRUE(entry.pFind("headers"));
    EXPECT_EQ(entry.pFind("headers")->sText("Authorization"), "Bearer " + sToken);
    EXPECT_EQ(entry.pFind("headers")->sText("Host"), s_szApis);
}

TEST(GoogleApis, EachUserSeesTheirOwnList) {
    CEmulatorHarness h;
    struct STCase {
        const char* pszHow;
        std::string sToken;
        const char* pszUser;
    };
    const STCase tab[] = {
        {"seeded refresh token", s_sRefreshToken(h.Probe()), "demo.user@example.com"},
        {"second account",
         s_sCodeFlowToken(h.Probe(), s_szCalendarScope, "second.user@example.com"),
         "second.user@example.com"},
        {"read-only scope",
         s_sCodeFlowToken(h.Probe(), "https://www.googleapis.com/auth/calendar.readonly"),
         "demo.user@example.com"},
    };
    for (const STCase& c : tab) {
        STReply r = s_Get(h.Probe(), s_szList, c.sToken);
        ASSERT_EQ(r.nStatus, 200) << c.pszHow << ": " << r.sBody;
        std::vector<std::string> tabExpected = s_tabSeeded(h.Emulator().Seed(), c.pszUser);
        EXPECT_FALSE(tabExpected.empty()) << c.pszHow;
        EXPECT_EQ(s_tabIds(s_Json(r)), tabExpected) << c.pszHow;
    }
}

TEST(GoogleApis, BearerAndScopeChecks) {
    CEmulatorHarness h;
    const std::string sGood = s_sRefreshToken(h.Probe());
    const std::string sContacts = s_sCodeFlowToken(h.Probe(), s_szContactsScope);
    const std::string sExpired = s_sCodeFlowToken(h.Probe(), s_szCalendarScope);
    struct STCase {
        const char* pszName;
        CHttpProbe::Headers headers;
        std::string sQuery;
        int nStatus;
        const char* pszStatus;
        const char* pszReason;
    };
    const STCase tab[] = {
        {"no credentials", {}, "", 401, "UNAUTHENTICATED", "required"},
        {"unknown token",
         {{"Authorization", "Bearer ya29.not-issued"}},
         "",
         401,
         "UNAUTHENTICATED",
         "authError"},
        {"empty bearer", {{"Authorization", "Bearer "}}, "", 401, "UNAUTHENTICATED", "required"},
        {"a refresh token as bearer",
         {{"Authorization", "Bearer 1//demo-refresh-token"}},
         "",
         401,
         "UNAUTHENTICATED",
         "authError"},
        {"token without the calendar scope",
         {{"Authorization", "Bearer " + sContacts}},
         "",
         403,
         "PERMISSION_DENIED",
         "insufficientPermissions"},
        {"token in the query, without the scope",
         {},
         "?access_token=" + sContacts,
         403,
         "PERMISSION_DENIED",
         "insufficientPermissions"},
    };
    for (const STCase& c : tab) {
        for (std::string sPath : {std::string(s_szList), std::string(s_szList) + "/primary"}) {
            STReply r = h.Probe().Send("GET", s_szApis, sPath + c.sQuery, {}, {}, c.headers);
            s_ExpectGoogleError(r, c.nStatus, c.pszStatus, c.pszReason, c.pszName);
            EXPECT_FALSE(r.sHeader("WWW-Authenticate").empty()) << c.pszName;
        }
    }
    // The good token opens the list, in the header or in the query; once expired, it no
    // longer does.
    EXPECT_EQ(s_Get(h.Probe(), s_szList, sGood).nStatus, 200);
    EXPECT_EQ(h.Probe().Get(s_szApis, std::string(s_szList) + "?access_token=" + sGood).nStatus,
              200);
    ASSERT_EQ(h.Probe().Send("POST", "", "/_emulator/expire").nStatus, 200);
    s_ExpectGoogleError(s_Get(h.Probe(), s_szList, sExpired), 401, "UNAUTHENTICATED", "authError",
                        "expired token");
}

TEST(GoogleApis, ListParametersFilterAndAreChecked) {
    CEmulatorHarness h;
    const std::string sToken = s_sRefreshToken(h.Probe());
    const CSeed& seed = h.Emulator().Seed();
    const char szUser[] = "demo.user@example.com";
    struct STCase {
        const char* pszQuery;
        std::vector<std::string> tabIds;
    };
    const STCase tab[] = {
        {"?minAccessRole=owner&maxResults=250", s_tabSeeded(seed, szUser, "owner")},
        {"?minAccessRole=writer", s_tabSeeded(seed, szUser, "writer")},
        {"?minAccessRole=reader", s_tabSeeded(seed, szUser, "reader")},
        {"?minAccessRole=freeBusyReader", s_tabSeeded(seed, szUser)},
        {"?showHidden=true", s_tabSeeded(seed, szUser, "freeBusyReader", true)},
        {"?showHidden=false&showDeleted=true", s_tabSeeded(seed, szUser)},
        {"?maxResults=250&prettyPrint=false&fields=items(id)&alt=json&key=x",
         s_tabSeeded(seed, szUser)},
    };
    for (const STCase& c : tab) {
        STReply r = s_Get(h.Probe(), std::string(s_szList) + c.pszQuery, sToken);
        ASSERT_EQ(r.nStatus, 200) << c.pszQuery << ": " << r.sBody;
        EXPECT_EQ(s_tabIds(s_Json(r)), c.tabIds) << c.pszQuery;
    }
    // The filters do filter on this seed: owned calendars are fewer than all, hidden ones exist.
    EXPECT_LT(tab[0].tabIds.size(), tab[3].tabIds.size());
    EXPECT_GT(tab[4].tabIds.size(), tab[3].tabIds.size());

    struct STBad {
        const char* pszQuery;
        const char* pszParameter;
    };
    const STBad tabBad[] = {
        {"?maxResults=abc", "maxResults"},         {"?maxResults=0", "maxResults"},
        {"?maxResults=-5", "maxResults"},          {"?maxResults=", "maxResults"},
        {"?minAccessRole=OWNER", "minAccessRole"}, {"?minAccessRole=boss", "minAccessRole"},
        {"?showHidden=yes", "showHidden"},         {"?pageToken=bm9wZQ", "pageToken"},
        {"?pageToken=%ff%00", "pageToken"},
    };
    for (const STBad& c : tabBad) {
        STReply r = s_Get(h.Probe(), std::string(s_szList) + c.pszQuery, sToken);
        s_ExpectGoogleError(r, 400, "INVALID_ARGUMENT", "invalid", c.pszQuery);
        CJsonValue v = s_Json(r);
        const CJsonValue* pError = v.pFind("error");
        ASSERT_TRUE(pError);
        EXPECT_EQ(pError->pFind("errors")->Items().at(0).sText("location"), c.pszParameter)
            << c.pszQuery;
    }
}

TEST(GoogleApis, PagesWalkTheWholeListOnce) {
    CEmulatorHarness h;
    const std::string sToken = s_sRefreshToken(h.Probe());
    std::vector<std::string> tabAll = s_tabSeeded(h.Emulator().Seed(), "demo.user@example.com");
    ASSERT_GT(tabAll.size(), 2u);
    std::vector<std::string> tabWalked;
    std::string sPageToken;
    int nPages = 0;
    do {
        std::string sTarget = std::string(s_szList) + "?maxResults=2";
        if (!sPageToken.empty())
            sTarget += "&pageToken=" + sPageToken;
        STReply r = s_Get(h.Probe(), sTarget, sToken);
        ASSERT_EQ(r.nStatus, 200) << sTarget << ": " << r.sBody;
        CJsonValue page = s_Json(r);
        std::vector<std::string> tabIds = s_tabIds(page);
        EXPECT_LE(tabIds.size(), 2u);
        tabWalked.insert(tabWalked.end(), tabIds.begin(), tabIds.end());
        sPageToken = page.sText("nextPageToken");
        ASSERT_LT(++nPages, 10) << "the pages never end";
    } while (!sPageToken.empty());
    EXPECT_EQ(tabWalked, tabAll);
    EXPECT_EQ(nPages, static_cast<int>((tabAll.size() + 1) / 2));
}

TEST(GoogleApis, LongListsAreCutAtThePageSize) {
    // 260 calendars: more than one page even at the largest size.
    std::string sSeed = R"({"users": [{"email": "many@example.com"}], "grants": [
        {"provider": "accounts.google.com", "client_id": "demo-client", "user": "many@example.com",
         "scope": "https://www.googleapis.com/auth/calendar", "access_token": "ya29.many"}],
        "clients": [{"client_id": "demo-client", "client_secret": "demo-secret", "loopback": true}],
        "calendar": {"calendars": [)";
    for (int i = 0; i < 260; ++i)
        sSeed += (i ? "," : "") + std::string(R"({"user": "many@example.com", "id": "c)") +
                 std::to_string(i) + R"(@group.calendar.google.com", "summary": "C)" +
                 std::to_string(i) + "\"}";
    sSeed += "]}}";
    CEmulatorHarness h(true, sSeed);
    struct STCase {
        const char* pszQuery;
        size_t nItems;
        bool bMore;
    };
    const STCase tab[] = {
        {"", 100, true},                 // Google's default page
        {"?maxResults=250", 250, true},  // as the component asks
        {"?maxResults=2500", 250, true}, // more is cut to the largest page
        {"?maxResults=260", 250, true},
        {"?maxResults=1", 1, true},
    };
    for (const STCase& c : tab) {
        STReply r = s_Get(h.Probe(), std::string(s_szList) + c.pszQuery, "ya29.many");
        ASSERT_EQ(r.nStatus, 200) << c.pszQuery << ": " << r.sBody;
        CJsonValue list = s_Json(r);
        std::vector<std::string> tabIds = s_tabIds(list);
        EXPECT_EQ(tabIds.size(), c.nItems) << c.pszQuery;
        EXPECT_EQ(!list.sText("nextPageToken").empty(), c.bMore) << c.pszQuery;
        EXPECT_EQ(tabIds.front(), "c0@group.calendar.google.com") << c.pszQuery;
    }
}

TEST(GoogleApis, OneEntryByIdEncodedOrPrimary) {
    CEmulatorHarness h;
    const std::string sToken = s_sRefreshToken(h.Probe());
    const std::string sEntry = std::string(s_szList) + "/";
    struct STCase {
        std::string sId; // as it goes in the path
        const char* pszExpected;
    };
    const STCase tab[] = {
        {"primary", "demo.user@example.com"},
        {"demo.user%40example.com", "demo.user@example.com"},
        {"demo.user@example.com", "demo.user@example.com"},
        {"fr.french%23holiday%40group.v.calendar.google.com",
         "fr.french#holiday@group.v.calendar.google.com"},
        {"archive.2011%40group.calendar.google.com", "archive.2011@group.calendar.google.com"},
    };
    for (const STCase& c : tab) {
        STReply r = s_Get(h.Probe(), sEntry + c.sId, sToken);
        ASSERT_EQ(r.nStatus, 200) << c.sId << ": " << r.sBody;
        CJsonValue v = s_Json(r);
        EXPECT_EQ(v.sText("kind"), "calendar#calendarListEntry") << c.sId;
        EXPECT_EQ(v.sText("id"), c.pszExpected) << c.sId;
    }
    // The entry alone is the same as in the list.
    CJsonValue list = s_Json(s_Get(h.Probe(), s_szList, sToken));
    EXPECT_EQ(list.pFind("items")->Items().at(0).sSerialize(),
              s_Json(s_Get(h.Probe(), sEntry + "primary", sToken)).sSerialize());
    // Another user's calendar is not in this user's list.
    s_ExpectGoogleError(s_Get(h.Probe(), sEntry + "second.user%2Bx%40example.com", sToken), 404,
                        "NOT_FOUND", "notFound", "unknown calendar");
    std::string sSecond = s_sCodeFlowToken(h.Probe(), s_szCalendarScope, "second.user@example.com");
    s_ExpectGoogleError(
        s_Get(h.Probe(), sEntry + "c0ntr4ct0r5chedule%40group.calendar.google.com", sSecond), 404,
        "NOT_FOUND", "notFound", "another user's calendar");
}

TEST(GoogleApis, EntryPathKeepsPlusLiteral) {
    // In a path '+' is no space: "a+b c" is written a+b%20c.
    CEmulatorHarness h(true, R"({"users": [{"email": "u@x"}], "grants": [
        {"provider": "accounts.google.com", "client_id": "demo-client", "user": "u@x",
         "scope": "https://www.googleapis.com/auth/calendar", "access_token": "ya29.u"}],
        "clients": [{"client_id": "demo-client", "client_secret": "s", "loopback": true}],
        "calendar": {"calendars": [{"user": "u@x", "id": "a+b c@x", "summary": "plus"},
                                   {"user": "u@x", "id": "a b c@x", "summary": "space"}]}})");
    STReply r = s_Get(h.Probe(), std::string(s_szList) + "/a+b%20c@x", "ya29.u");
    ASSERT_EQ(r.nStatus, 200) << r.sBody;
    EXPECT_EQ(CFlow::s_sJsonText(r.sBody, "summary"), "plus");
}

TEST(GoogleApis, UnknownAddressesGetGoogleNotFound) {
    CEmulatorHarness h;
    const std::string sToken = s_sRefreshToken(h.Probe());
    struct STCase {
        const char* pszMethod;
        const char* pszTarget;
    };
    const STCase tab[] = {
        {"GET", "/"},
        {"GET", "/drive/v3/files"},
        {"GET", "/calendar/v3"},
        {"GET", "/calendar/v3/"},
        {"GET", "/calendar/v3/users/me/calendarlist"},
        {"GET", "/calendar/v3/users/someone/calendarList"},
        {"GET", "/calendar/v3/users/me/calendarList/"},
        {"GET", "/calendar/v3/users/me/calendarList/primary/extra"},
        {"DELETE", "/calendar/v3/users/me/calendarList"},
        {"PUT", "/calendar/v3/users/me/calendarList/primary"},
    };
    for (const STCase& c : tab) {
        // With or without a good token: the address decides first.
        for (const std::string& sBearer : {sToken, std::string()}) {
            STReply r = s_Get(h.Probe(), c.pszTarget, sBearer, c.pszMethod);
            s_ExpectGoogleError(r, 404, "NOT_FOUND", "notFound",
                                std::string(c.pszMethod) + " " + c.pszTarget);
        }
    }
    // The browser form reaches the same service.
    STReply r = h.Probe().Get("", std::string("/www.googleapis.com") + s_szList);
    s_ExpectGoogleError(r, 401, "UNAUTHENTICATED", "required", "browser form");
}

TEST(GoogleApis, SeedCalendarsAreCheckedWithTheirPlace) {
    const std::string sHead = R"({"users": [{"email": "a@x"}], "calendar": )";
    struct STCase {
        std::string sCalendar;
        const char* pszErrorPart;
    };
    const STCase tab[] = {
        {"[]", "\"calendar\" must be an object"},
        {R"({"calendars": {}})", "\"calendars\" must be an array"},
        {R"({"calendars": [3]})", "calendar.calendars[0] must be an object"},
        {R"({"calendars": [{"id": "i", "summary": "s"}]})", "calendar.calendars[0]: \"user\""},
        {R"({"calendars": [{"user": "b@x", "id": "i", "summary": "s"}]})", "unknown user b@x"},
        {R"({"calendars": [{"user": "a@x", "id": "i", "summary": "s", "accessRole": "admin"}]})",
         "accessRole"},
        {R"({"calendars": [{"user": "a@x", "id": "i", "summary": "s", "timeZone": 1}]})",
         "\"timeZone\" must be a string"},
        {R"({"calendars": [{"user": "a@x", "id": "i", "summary": "s", "hidden": "yes"}]})",
         "\"hidden\" must be true or false"},
        {R"({"calendars": [{"user": "a@x", "id": "i", "summary": "s"},
                           {"user": "A@x", "id": "i", "summary": "t"}]})",
         "calendar.calendars[1]: the calendar i is in"},
        {R"({"calendars": [{"user": "a@x", "id": "i", "summary": "s", "primary": true},
                           {"user": "a@x", "id": "j", "summary": "t", "primary": true}]})",
         "primary calendar already"},
    };
    for (const STCase& c : tab) {
        std::string sSeed = sHead + c.sCalendar + "}";
        std::string sError;
        EXPECT_FALSE(CSeed::s_oParse(sSeed, &sError)) << sSeed;
        EXPECT_NE(sError.find(c.pszErrorPart), std::string::npos) << sSeed << ": " << sError;
    }
    // Left out, the optional members take Google's usual values.
    std::string sError;
    auto oSeed = CSeed::s_oParse(
        sHead + R"({"calendars": [{"user": "A@x", "id": "i", "summary": "s"}]})" + "}", &sError);
    ASSERT_TRUE(oSeed) << sError;
    ASSERT_EQ(oSeed->Calendars().size(), 1u);
    const STSeedCalendar& c = oSeed->Calendars()[0];
    EXPECT_EQ(c.sUser, "a@x"); // the user as seeded, whatever the case in the calendar
    EXPECT_EQ(c.sAccessRole, "owner");
    EXPECT_FALSE(c.sTimeZone.empty());
    EXPECT_FALSE(c.bPrimary || c.bHidden);
}

// Calendar v3 events and calendars as the service answers them: the errors of each kind of
// call, the unquoted keys old clients send (and nothing else that strict JSON refuses), a
// recurrence listed whole or as its occurrences, a patch that clears with null, a deletion
// seen twice.
TEST(GoogleApis, CalendarEventsAnswerAsTheServiceDoes) {
    CEmulatorHarness h;
    const std::string sFull = s_sCodeFlowToken(h.Probe(), s_szCalendarScope);
    const std::string sReadOnly =
        s_sCodeFlowToken(h.Probe(), "https://www.googleapis.com/auth/calendar.readonly");
    const std::string sSite = "/calendar/v3/calendars/c0ntr4ct0r5chedule%40group.calendar.google.com";
    auto Send = [&](std::string_view svMethod, const std::string& sTarget, std::string_view svBody,
                    const std::string& sToken) {
        return h.Probe().Send(svMethod, s_szApis, sTarget, svBody, "application/json",
                              {{"Authorization", "Bearer " + sToken}});
    };
    const std::string sTimed = R"({"start":{"dateTime":"2030-06-04T10:00:00+02:00", date:null},)"
                               R"("end":{"dateTime":"2030-06-04T11:00:00+02:00", date:null}})";
    struct STCase {
        const char* pszWhat;
        const char* pszMethod;
        std::string sTarget, sBody;
        const std::string& sToken;
        int nStatus;
        const char* pszStatus;
        const char* pszReason;
    } tab[] = {
        {"quotes of another kind", "POST", sSite + "/events", "{'summary':'x'}", sFull, 400,
         "INVALID_ARGUMENT", "parseError"},
        {"a trailing comma", "POST", sSite + "/events", R"({"summary":"x",})", sFull, 400,
         "INVALID_ARGUMENT", "parseError"},
        {"an end before the start", "POST", sSite + "/events",
         R"({start:{"date":"2030-06-05"}, end:{"date":"2030-06-05"}})", sFull, 400,
         "INVALID_ARGUMENT", "timeRangeEmpty"},
        {"an attendee without an address", "POST", sSite + "/events",
         sTimed.substr(0, sTimed.size() - 1) + R"(, "attendees":[{"email":""}]})", sFull, 400,
         "INVALID_ARGUMENT", "required"},
        {"a read-only token", "POST", sSite + "/events", sTimed, sReadOnly, 403,
         "PERMISSION_DENIED", "insufficientPermissions"},
        {"a calendar the user only reads", "POST",
         "/calendar/v3/calendars/fr.french%23holiday%40group.v.calendar.google.com/events", sTimed,
         sFull, 403, "PERMISSION_DENIED", "requiredAccessLevel"},
        {"ordered by start without single events", "GET", sSite + "/events?orderBy=startTime", "",
         sFull, 400, "INVALID_ARGUMENT", "badRequest"},
        {"a bound without a zone", "GET", sSite + "/events?timeMin=2030-06-01T00:00:00", "", sFull,
         400, "INVALID_ARGUMENT", "badRequest"},
        {"the primary calendar deleted", "DELETE", "/calendar/v3/calendars/primary", "", sFull, 400,
         "INVALID_ARGUMENT", "cannotDeletePrimaryCalendar"},
        {"a calendar the user does not own", "PATCH",
         "/calendar/v3/calendars/team.planning%40group.calendar.google.com", R"({"summary":"x"})",
         sFull, 403, "PERMISSION_DENIED", "forbidden"},
        {"an event that is not there", "PATCH", sSite + "/events/n0such3vent", "{}", sFull, 404,
         "NOT_FOUND", "notFound"},
    };
    for (const STCase& st : tab)
        s_ExpectGoogleError(Send(st.pszMethod, st.sTarget, st.sBody, st.sToken), st.nStatus,
                            st.pszStatus, st.pszReason, st.pszWhat);

    // A daily series with UNTIL: its five occurrences, or the series once with its rule.
    const std::string sWeek = "/events?timeMin=2030-06-03T00:00:00Z&timeMax=2030-06-10T00:00:00Z&q=s%C3%A9curit%C3%A9";
    std::vector<std::string> tabIds = s_tabIds(s_Json(Send("GET", sSite + sWeek + "&singleEvents=true", "", sReadOnly)));
    ASSERT_EQ(tabIds.size(), 5u);
    EXPECT_EQ(tabIds.front(), "p01ntsecur1te2030_20300603T060000Z");
    EXPECT_EQ(tabIds.back(), "p01ntsecur1te2030_20300607T060000Z");
    CJsonValue series = s_Json(Send("GET", sSite + sWeek, "", sReadOnly));
    ASSERT_EQ(s_tabIds(series), std::vector<std::string>{"p01ntsecur1te2030"});
    EXPECT_EQ(series.pFind("items")->Items()[0].pFind("recurrence")->Items()[0].sGetString(),
              "RRULE:FREQ=DAILY;UNTIL=20300607T060000Z");

    // A timed event made all-day by a patch whose nulls clear the times; the rest kept.
    STReply r = Send("PATCH", sSite + "/events/l1vra1sonbeton2030",
                     R"({"start":{"date":"2030-06-05", dateTime:null}, "end":{"date":"2030-06-06", dateTime:null}})",
                     sFull);
    ASSERT_EQ(r.nStatus, 200) << r.sBody;
    CJsonValue event = s_Json(r);
    EXPECT_EQ(event.pFind("start")->sSerialize(), R"({"date":"2030-06-05"})");
    EXPECT_EQ(event.sText("summary"), "Livraison béton");
    EXPECT_EQ(event.pFind("sequence")->nGetInt(), 1) << "a move counts";

    // Deleted: 204 and no body, then 410.
    r = Send("DELETE", sSite + "/events/l1vra1sonbeton2030", "", sFull);
    EXPECT_EQ(r.nStatus, 204);
    EXPECT_EQ(r.sBody, "");
    s_ExpectGoogleError(Send("DELETE", sSite + "/events/l1vra1sonbeton2030", "", sFull), 410,
                        "NOT_FOUND", "deleted", "deleted twice");
}
