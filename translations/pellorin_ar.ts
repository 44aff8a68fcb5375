<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>QtAbout</name>
    <message>
        <source>About</source>
        <translation>حول</translation>
    </message>
    <message>
        <source>Written by %1</source>
        <translation>كتبه %1</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>الإصدار %1</translation>
    </message>
    <message>
        <source>&quot;We can do anything we want to if we stick to it long enough.&quot;</source>
        <translation>«يمكننا أن نفعل أي شيء نريده إذا ثابرنا عليه مدة كافية.»</translation>
    </message>
</context>
<context>
    <name>QtSettings</name>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message numerus="yes">
        <source>Running on %1 using %n threads.</source>
        <translation>
            <numerusform>يعمل على %1 باستخدام %n خيط معالجة.</numerusform>
            <numerusform>يعمل على %1 باستخدام خيط معالجة واحد.</numerusform>
            <numerusform>يعمل على %1 باستخدام خيطي معالجة.</numerusform>
            <numerusform>يعمل على %1 باستخدام %n خيوط معالجة.</numerusform>
            <numerusform>يعمل على %1 باستخدام %n خيط معالجة.</numerusform>
            <numerusform>يعمل على %1 باستخدام %n خيط معالجة.</numerusform>
        </translation>
    </message>
    <message>
        <source>The sticks, as the saver shows them</source>
        <translation>العصي كما تعرضها شاشة التوقف</translation>
    </message>
    <message>
        <source>&amp;Count:</source>
        <translation>ال&amp;عدد:</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>العدد</translation>
    </message>
    <message>
        <source>C&amp;olor:</source>
        <translation>الل&amp;ون:</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>اللون</translation>
    </message>
    <message>
        <source>%1 %2 Recommended tune %3 %4</source>
        <comment>four notes of music around the words</comment>
        <translation>%1 %2 لحن مقترح %3 %4</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;حول...</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>تعذّر حفظ الإعدادات في %1.</translation>
    </message>
    <message>
        <source>Build date unknown</source>
        <translation>تاريخ البناء غير معروف</translation>
    </message>
    <message>
        <source>dddd, d MMMM yyyy</source>
        <comment>the build date</comment>
        <translation>dddd، d MMMM yyyy</translation>
    </message>
    <message>
        <source>Built today, %1</source>
        <translation>بُني اليوم، %1</translation>
    </message>
    <message>
        <source>Built yesterday, %1</source>
        <translation>بُني أمس، %1</translation>
    </message>
    <message>
        <source>Built on %1, %2 days ago</source>
        <translation>بُني في %1، قبل %2 يوم</translation>
    </message>
    <message numerus="yes">
        <source>Built on %1, %n days ago</source>
        <translation>
            <numerusform>بُني في %1، قبل %n يوم</numerusform>
            <numerusform>بُني في %1، قبل يوم واحد</numerusform>
            <numerusform>بُني في %1، قبل يومين</numerusform>
            <numerusform>بُني في %1، قبل %n أيام</numerusform>
            <numerusform>بُني في %1، قبل %n يومًا</numerusform>
            <numerusform>بُني في %1، قبل %n يوم</numerusform>
        </translation>
    </message>
</context>
</TS>
