/*
 * Holds the fixed table of rights, 23 definitions in five groups, and converts between it and the
 * per-user rights string. GrantedRights reads a string group by group and BuildRightsString writes
 * one back in full. Both walk positions by the group sizes of RightGroups, so each group's size
 * has to equal the number of definitions in that group.
 */
#include "ui/users/rights.h"

const QVector<RightGroup>& RightGroups() {
    // Sizes 6, 3, 4, 8 and 2 match the definitions listed per group below; a larger size would add
    // positions no box ever sets.
    static const QVector<RightGroup> groups{
        {QStringLiteral("gbSys"), QStringLiteral("系统菜单"), 6},
        {QStringLiteral("gbInit"), QStringLiteral("设置菜单"), 3},
        {QStringLiteral("gbServer"), QStringLiteral("业务菜单"), 4},
        {QStringLiteral("gbSearch"), QStringLiteral("查询菜单"), 8},
        {QStringLiteral("gbAccount"), QStringLiteral("帐务菜单"), 2},
    };
    return groups;
}

const QVector<RightDefinition>& RightDefinitions() {
    // The order matters: the rights dialog pairs its check boxes with these entries by index.
    static const QVector<RightDefinition> rights{
        {{1, 1}, QStringLiteral("chk11"), QStringLiteral("打印设置"), QStringLiteral("MiPrintSetup")},
        {{1, 2}, QStringLiteral("chk12"), QStringLiteral("修改密码"), QStringLiteral("MiChangePwd")},
        {{1, 3}, QStringLiteral("chk13"), QStringLiteral("用户管理"), QStringLiteral("MiUser")},
        {{1, 4}, QStringLiteral("chk14"), QStringLiteral("设备管理"), QStringLiteral("MiDeviceInfo")},
        {{1, 5}, QStringLiteral("chk15"), QStringLiteral("系统设定"), QStringLiteral("MiSetSystem")},
        {{1, 6}, QStringLiteral("chk16"), QStringLiteral("系统日志"), QStringLiteral("MiSrcLog")},
        {{2, 1}, QStringLiteral("chk21"), QStringLiteral("产品信息"), QStringLiteral("MiProduct")},
        {{2, 2}, QStringLiteral("chk22"), QStringLiteral("员工信息"), QStringLiteral("MiEmployee")},
        {{2, 3}, QStringLiteral("chk23"), QStringLiteral("参数信息"), QStringLiteral("MiParam")},
        {{3, 1}, QStringLiteral("chk31"), QStringLiteral("送水"), QStringLiteral("MiSendWater")},
        {{3, 2}, QStringLiteral("chk32"), QStringLiteral("开户"), QStringLiteral("MiNewCust")},
        {{3, 3}, QStringLiteral("chk33"), QStringLiteral("进货"), QStringLiteral("MiBuy")},
        {{3, 4}, QStringLiteral("chk34"), QStringLiteral("修改订单"), QString()},
        {{4, 1}, QStringLiteral("chk41"), QStringLiteral("送水查询"), QStringLiteral("MiSrcSale")},
        {{4, 2}, QStringLiteral("chk42"), QStringLiteral("超期查询"), QStringLiteral("MiOverTime")},
        {{4, 3}, QStringLiteral("chk43"), QStringLiteral("客户查询"), QStringLiteral("MiSrcCust")},
        {{4, 4}, QStringLiteral("chk44"), QStringLiteral("单据查询"), QStringLiteral("MiSrcBill")},
        {{4, 5}, QStringLiteral("chk45"), QStringLiteral("来电查询"), QStringLiteral("MiSrcCall")},
        {{4, 6}, QStringLiteral("chk46"), QStringLiteral("销售查询"), QStringLiteral("MiSrcPrt")},
        {{4, 7}, QStringLiteral("chk47"), QStringLiteral("历史纪录"), QStringLiteral("MiSrcHistory")},
        {{4, 8}, QStringLiteral("chk48"), QStringLiteral("工资查询"), QStringLiteral("MiSrcSalary")},
        {{5, 1}, QStringLiteral("chk51"), QStringLiteral("费用信息"), QStringLiteral("MiAccIO")},
        {{5, 2}, QStringLiteral("chk52"), QStringLiteral("盈亏查询"), QStringLiteral("MiSrcAcc")},
    };
    return rights;
}

namespace {

// Takes the text up to the first ";" (the whole text when there is none) and leaves the rest.
QString takeGroup(QString& rest) {
    // The remainder is trimmed on each call, so spaces around groups vanish, but spaces inside a
    // group stay and count as positions that are not "1".
    const QString text = rest.trimmed();
    const int semicolon = text.indexOf(QLatin1Char(';'));
    if (semicolon < 0) {
        rest.clear();
        return text;
    }
    // Example: rest "111;01" returns "111" and leaves "01".
    rest = text.mid(semicolon + 1);
    return text.left(semicolon);
}

}  // namespace

QVector<Right> GrantedRights(const QString& auth) {
    QVector<Right> granted;
    QString rest = auth;
    const int groupCount = RightGroups().size();
    // Stops after the fifth group or when nothing but blanks remains, so extra groups are ignored
    // and missing ones grant nothing.
    for (int group = 1; group <= groupCount && !rest.trimmed().isEmpty(); ++group) {
        const QString digits = takeGroup(rest);
        // Digits past the group size are ignored; a short group leaves its later positions
        // ungranted.
        const int size = qMin<int>(digits.size(), RightGroups().at(group - 1).size);
        for (int position = 1; position <= size; ++position) {
            // Only the character '1' grants; any other character, '0' included, grants nothing.
            // Example: "111;01" grants {1,1}, {1,2}, {1,3} and {2,2}.
            if (digits.at(position - 1) == QLatin1Char('1'))
                granted.push_back({group, position});
        }
    }
    return granted;
}

QString BuildRightsString(const QVector<Right>& ticked) {
    QString text;
    // Every group is written in full regardless of what was read. Example: ticked {1,1} and {5,2}
    // give "100000;000;0000;00000000;01;", 28 characters.
    for (int group = 1; group <= RightGroups().size(); ++group) {
        for (int position = 1; position <= RightGroups().at(group - 1).size; ++position)
            text += ticked.contains(Right{group, position}) ? QLatin1Char('1') : QLatin1Char('0');
        text += QLatin1Char(';');
    }
    return text;
}
