// Accounts: log-in, registration with an SMS code, password recovery and the account edits.
// Passwords are kept only as a salted hash of their MD5 digest; nothing secret is printed.
// The one thing printed is the fixed demo SMS code, since there is no telephone to send it to.

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>

#include "app/demo-server/UserActions.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Crypto.h"
#include "platform/text/Utf16.h"

using pf::LoopbackReply;
using pf::LoopbackRequest;

namespace {

// The password every account seeded from community.json starts with; each account still gets its
// own salt, so the stored hashes differ even though the password is shared.
constexpr const char* kDemoPassword = "qinghu2015";
// The only code sendCode ever prints and codeMatches ever accepts; no per-number code is generated
// or stored.
constexpr const char* kSmsCode = "246810";
// Seconds between two codes to one number. For example, a second request 45 s after the first is
// refused, and one 60 s after it is allowed.
constexpr double kCodeInterval = 60;

// One sign-in record, held in Accounts::byUid under its uid; the Members entry with the same uid
// carries the avatar.
struct Account {
    std::int64_t uid = 0;
    std::string phone;
    std::string name;  // also the member's name; the avatar is the member's alone
    std::string salt;
    std::string hash;  // of the salt and the password's MD5 digest
};

// Takes eight bytes from std::random_device, each masked to its low byte, and hex-encodes them
// into 16 characters; a fresh salt on every set makes equal passwords hash differently.
std::string randomSalt()
{
    std::random_device device;
    std::string bytes;
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<char>(device() & 0xFF));
    return pf::Crypto::hex(bytes);
}

// Expects the MD5 hex digest of the password, not the password itself, so every caller must pass
// the same form that setPassword hashed or the comparison fails.
std::string saltedHash(const std::string& salt, const std::string& digest)
{
    return pf::Crypto::md5Hex("demo-account:" + salt + ":" + digest);
}

// Monotonic seconds; only differences are used, so wall-clock changes cannot shorten or lengthen
// the wait between codes.
double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Printable ASCII only, so a phone cannot move the terminal's cursor or colour.
std::string printable(const std::string& text)
{
    std::string out;
    // Each byte is judged alone, so a multibyte UTF-8 character becomes one '?' per byte.
    for (unsigned char c : text)
        out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    return out;
}

// One instance is shared by every account handler through a shared_ptr; the handlers lock mutex
// before touching byUid, codeSent or nextUid, and the member functions take no lock themselves.
class Accounts {
public:
    std::mutex mutex;
    std::map<std::int64_t, Account> byUid;
    std::map<std::string, double> codeSent;        // phone to when its last code went out
    // Each successful registration takes this id and then advances it by one.
    std::int64_t nextUid = 10006;

    void setPassword(Account& account, const std::string& password)
    {
        // A new salt even when the password is unchanged, so resetting to the same password still
        // changes the stored hash.
        account.salt = randomSalt();
        account.hash = saltedHash(account.salt, pf::Crypto::md5Hex(password));
    }
    static bool passwordMatches(const Account& account, const std::string& digest)
    {
        // Login passes md5Hex of the request's pwd, while mod_user_pwd passes the request's pwd as
        // received.
        return saltedHash(account.salt, digest) == account.hash;
    }
    Account* byPhone(const std::string& phone)
    {
        // Scans every account and returns the first in uid order whose phone matches.
        for (auto& [uid, account] : byUid)
            if (account.phone == phone)
                return &account;
        return nullptr;
    }
    // By phone, id or name, as the log-in field takes any of them.
    Account* find(const std::string& user)
    {
        // The phone is tried first across all accounts, so text that is one account's phone and
        // another's name resolves to the phone's owner. Otherwise the lowest uid matching by id or
        // by name wins.
        if (Account* a = byPhone(user))
            return a;
        for (auto& [uid, account] : byUid)
            if (std::to_string(uid) == user || account.name == user)
                return &account;
        return nullptr;
    }
    // The server's own record of whom a session belongs to: a session renewed after a restart
    // of the server is the signed-in user's as much as the one the log-in opened.
    Account* sessionUser(DemoServer& demo, const LoopbackRequest& request)
    {
        const auto uid = demo.sessionUser(request);
        if (!uid)
            return nullptr;
        // The session's uid arrives as text and is converted back to a number; a session whose uid
        // has no account here yields null.
        auto account = byUid.find(pf::json::intValue(pf::Json(*uid)));
        return account == byUid.end() ? nullptr : &account->second;
    }
    // One code per number per minute; the same fixed code every time.
    bool sendCode(const std::string& phone)
    {
        const double t = now();
        auto last = codeSent.find(phone);
        // Refusals leave the timestamp alone, so repeated tries within the minute do not extend
        // the wait.
        if (last != codeSent.end() && t - last->second < kCodeInterval)
            return false;
        codeSent[phone] = t;
        std::printf("SMS code for %s: %s\n", printable(phone).c_str(), kSmsCode);
        // Flushed so the line shows at once even when stdout is a pipe and fully buffered.
        std::fflush(stdout);
        return true;
    }
    bool codeMatches(const std::string& phone, const std::string& code) const
    {
        // Needs a code to have been sent and not yet used; each successful use erases the entry,
        // so a second use needs another sendCode.
        return codeSent.count(phone) > 0 && code == kSmsCode;
    }
};

// Returns true only when the isOpenValidateCode entry's setting parses to 0; a missing document,
// list or entry leaves checking off. It is read once, when the actions are registered.
bool codeChecking(DemoServer& demo)
{
    const pf::Json* list = pf::json::find(demo.document("app_settings.json"), "list");
    if (!list || !list->is_array())
        return false;
    for (const pf::Json& item : *list)
        if (pf::json::describe(item, "key") == "isOpenValidateCode")
            return pf::json::intValue(pf::Json(pf::json::describe(item, "setting"))) == 0;
    return false;
}

}  // namespace

std::optional<Member> Members::find(std::int64_t uid) const
{
    std::lock_guard lock(mutex_);
    auto found = byUid_.find(uid);
    // Returns a copy taken under the lock, so callers never hold a reference into the map.
    return found == byUid_.end() ? std::nullopt : std::optional<Member>(found->second);
}

std::optional<Member> Members::find(const std::string& uid) const
{
    // Only the exact decimal form of an id names a member ("10001", not "10001x" or " 10001").
    const std::int64_t id = pf::json::intValue(pf::Json(uid));
    // id > 0 also rejects "0" and negative ids.
    return id > 0 && std::to_string(id) == uid ? find(id) : std::nullopt;
}

std::vector<Member> Members::all() const
{
    std::lock_guard lock(mutex_);
    std::vector<Member> out;
    // A snapshot in ascending uid order, since byUid_ is a std::map.
    for (const auto& [uid, member] : byUid_)
        out.push_back(member);
    return out;
}

void Members::put(Member member)
{
    std::lock_guard lock(mutex_);
    // Replaces any member that already has this uid.
    byUid_[member.uid] = std::move(member);
}

bool Members::edit(std::int64_t uid, const std::function<void(Member&)>& change)
{
    std::lock_guard lock(mutex_);
    auto found = byUid_.find(uid);
    if (found == byUid_.end())
        return false;
    // change runs while mutex_ is held, so it must not call back into this Members, or it
    // deadlocks on the non-recursive mutex.
    change(found->second);
    return true;
}

std::shared_ptr<Members> membersOf(DemoServer& demo)
{
    // The areas register their actions one after another before the server answers anyone, so
    // the slot is filled once, and every area of the server shares the same members.
    auto& members = demo.memberSlot();
    if (!members) {
        members = std::make_shared<Members>();
        // Seeded from people(): uid, user_name (empty when absent) and tx_id as the avatar.
        for (const pf::Json& person : demo.people())
            members->put({pf::json::intValue(person, "uid"), pf::json::text(person, "user_name").value_or(""),
                          pf::json::intValue(person, "tx_id")});
    }
    return members;
}

void registerUserActions(DemoServer& demo)
{
    auto accounts = std::make_shared<Accounts>();
    auto members = membersOf(demo);
    const pf::Json* users = pf::json::find(demo.document("community.json"), "users");
    int n = 1;
    if (users && users->is_array()) {
        for (const pf::Json& user : *users) {
            Account account;
            account.uid = pf::json::intValue(user, "uid");
            // Phones follow list position: the first user's number ends in 1, and from the tenth
            // user on the number grows a digit longer.
            account.phone = "1390000000" + std::to_string(n++);
            account.name = pf::json::describe(user, "user_name");
            accounts->setPassword(account, kDemoPassword);
            // Keyed by uid, so two seeded users with the same uid leave only the later one.
            accounts->byUid[account.uid] = account;
        }
    }
    const bool checking = codeChecking(demo);

    demo.onAction("c/login_community", [&demo, accounts, members](const LoopbackRequest& request) {
        // The lock covers the lookup, the hash check and opening the session.
        std::lock_guard lock(accounts->mutex);
        Account* account = accounts->find(request.param("user"));
        if (!account || !Accounts::passwordMatches(*account, pf::Crypto::md5Hex(request.param("pwd"))))
            return DemoServer::failure("用户名或密码错误");
        const std::string uid = std::to_string(account->uid);
        // A uid missing from Members gets the avatar of a default-constructed Member.
        const std::int64_t avatar = members->find(account->uid).value_or(Member{}).avatar;
        // The same proof opens the session and goes back to the client as safe_md5.
        const std::string proof = demo.proofFor(uid);
        const auto session = demo.openSession(uid, proof);
        if (!session)
            return DemoServer::failure("登录失败");
        return DemoServer::ok({{"phone_uid", account->uid}, {"session_id", *session}, {"safe_md5", proof},
                               {"phone", account->phone}, {"user_name", account->name}, {"img_id", avatar},
                               {"msg", "登录成功"}});
    });

    demo.onAction("c/is_registed", [accounts](const LoopbackRequest& request) {
        std::lock_guard lock(accounts->mutex);
        if (accounts->byPhone(request.param("phone")))
            return DemoServer::ok({{"msg", "该手机号已注册"}});
        return LoopbackReply::json({{"ret", 0}, {"msg", "该手机号未注册"}});
    });

    demo.onAction("sms/send_c_sms", [accounts](const LoopbackRequest& request) {
        const std::string phone = request.param("phone");
        // Length is counted in UTF-16 units, so any text of 11 or more units passes.
        if (pf::utf16::length(phone) < 11)
            return DemoServer::failure("手机号不正确");
        std::lock_guard lock(accounts->mutex);
        if (!accounts->sendCode(phone))
            return DemoServer::failure("验证码已发送，请60秒后再试");
        return DemoServer::ok({{"msg", "验证码已发送"}});
    });

    demo.onAction("sms/send_c_sms2", [accounts](const LoopbackRequest& request) {
        const std::string key = pf::Bundle::main().string("des_key").value_or("");
        const auto cipher = pf::Crypto::base64Decode(request.param("key"));
        // The key parameter is base64, then DES-encrypted with the bundle's des_key, then JSON
        // carrying phone; a failure at any step ends in 请求无效.
        const auto plain = cipher ? pf::Crypto::desDecrypt(*cipher, key) : std::nullopt;
        const auto document = plain ? pf::json::parse(*plain) : std::nullopt;
        const auto phone = document ? pf::json::text(*document, "phone") : std::nullopt;
        if (!phone)
            return DemoServer::failure("请求无效");
        std::lock_guard lock(accounts->mutex);
        // Recovery codes go only to registered numbers.
        if (!accounts->byPhone(*phone))
            return DemoServer::failure("该手机号未注册");
        if (!accounts->sendCode(*phone))
            return DemoServer::failure("验证码已发送，请60秒后再试");
        return DemoServer::ok({{"msg", "验证码已发送"}});
    });

    demo.onAction("c/regist_auto", [accounts, members, checking](const LoopbackRequest& request) {
        const std::string phone = request.param("phone");
        const std::string name = request.param("name");
        const std::string password = request.param("pwd");
        // Locked before the checks, so two registrations of one number cannot both pass byPhone.
        std::lock_guard lock(accounts->mutex);
        if (pf::utf16::length(phone) < 11)
            return DemoServer::failure("手机号不正确");
        if (accounts->byPhone(phone))
            return DemoServer::failure("该手机号已注册");
        if (name.empty())
            return DemoServer::failure("请输入昵称");
        if (pf::utf16::length(password) < 6)
            return DemoServer::failure("密码至少6位");
        // The code is checked only when codeChecking found the setting at 0.
        if (checking && !accounts->codeMatches(phone, request.param("sms_code")))
            return DemoServer::failure("验证码错误");
        Account account;
        account.uid = accounts->nextUid++;
        account.phone = phone;
        account.name = name;
        accounts->setPassword(account, password);
        accounts->byUid[account.uid] = account;
        // Uses up the code, so it cannot register or reset anything else.
        accounts->codeSent.erase(phone);
        // A full member at once: a page, a card, an avatar, friends and messages.
        members->put({account.uid, name, 0});
        return DemoServer::ok({{"phone_uid", account.uid}, {"msg", "注册成功"}});
    });

    demo.onAction("c/reback_user_pwd", [accounts](const LoopbackRequest& request) {
        const std::string phone = request.param("phone");
        std::lock_guard lock(accounts->mutex);
        Account* account = accounts->byPhone(phone);
        if (!account)
            return DemoServer::failure("该手机号未注册");
        // Unlike registration, recovery always demands the code, whatever the setting.
        if (!accounts->codeMatches(phone, request.param("sms_code")))
            return DemoServer::failure("验证码错误");
        if (pf::utf16::length(request.param("new_pwd")) < 6)
            return DemoServer::failure("密码至少6位");
        // new_pwd arrives as the plain password; setPassword applies the MD5 and salt.
        accounts->setPassword(*account, request.param("new_pwd"));
        accounts->codeSent.erase(phone);
        return DemoServer::ok({{"msg", "密码已重置"}});
    });

    // The edits act for the user of the session, never for an id the request names.
    demo.onAction("c/mod_user_info", [&demo, accounts, members, checking](const LoopbackRequest& request) {
        std::lock_guard lock(accounts->mutex);
        // The account comes from the session's uid, never from a request parameter.
        Account* account = accounts->sessionUser(demo, request);
        if (!account)
            return DemoServer::failure("请先登录");
        const std::string phone = request.param("phone");
        // Only a changed number is validated; resubmitting the current one skips the length,
        // uniqueness and code checks.
        if (phone != account->phone) {
            if (pf::utf16::length(phone) < 11)
                return DemoServer::failure("手机号不正确");
            if (accounts->byPhone(phone))
                return DemoServer::failure("该手机号已注册");
            // This action reads the code from "code", not "sms_code".
            if (checking && !accounts->codeMatches(phone, request.param("code")))
                return DemoServer::failure("验证码错误");
            account->phone = phone;
            accounts->codeSent.erase(phone);
        }
        const std::string name = request.param("name");
        if (name.empty())
            return DemoServer::failure("请输入昵称");
        account->name = name;
        // Keeps the member name shown elsewhere in step with the account's.
        members->rename(account->uid, name);
        return DemoServer::ok({{"msg", "修改成功"}});
    });

    demo.onAction("c/mod_user_pwd", [&demo, accounts](const LoopbackRequest& request) {
        std::lock_guard lock(accounts->mutex);
        Account* account = accounts->sessionUser(demo, request);
        if (!account)
            return DemoServer::failure("请先登录");
        if (!Accounts::passwordMatches(*account, request.param("pwd")))
            return DemoServer::failure("旧密码错误");
        const std::string digest = request.param("new_pwd");
        // Only the length is checked. A 32-character value is treated as an MD5 hex digest and
        // salted without hashing again, the same form setPassword produces from a plain password.
        if (digest.size() != 32)
            return DemoServer::failure("新密码无效");
        account->salt = randomSalt();
        account->hash = saltedHash(account->salt, digest);
        return DemoServer::ok({{"msg", "密码修改成功"}});
    });
}
