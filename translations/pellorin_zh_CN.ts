<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QtAbout</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Written by %1</source>
        <translation>作者：%1</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>版本 %1</translation>
    </message>
    <message>
        <source>&quot;We can do anything we want to if we stick to it long enough.&quot;</source>
        <translation>“只要坚持得足够久，我们想做什么都能做到。”</translation>
    </message>
</context>
<context>
    <name>QtSettings</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message numerus="yes">
        <source>Running on %1 using %n threads.</source>
        <translation>
            <numerusform>运行于 %1，使用 %n 个线程。</numerusform>
        </translation>
    </message>
    <message>
        <source>The sticks, as the saver shows them</source>
        <translation>屏幕保护程序显示的小棍</translation>
    </message>
    <message>
        <source>&amp;Count:</source>
        <translation>数量(&amp;C)：</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>数量</translation>
    </message>
    <message>
        <source>C&amp;olor:</source>
        <translation>颜色(&amp;O)：</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>%1 %2 Recommended tune %3 %4</source>
        <comment>four notes of music around the words</comment>
        <translation>%1 %2 推荐曲目 %3 %4</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>关于(&amp;A)...</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>无法将设置保存到 %1。</translation>
    </message>
    <message>
        <source>Build date unknown</source>
        <translation>构建日期未知</translation>
    </message>
    <message>
        <source>dddd, d MMMM yyyy</source>
        <comment>the build date</comment>
        <translation>yyyy年M月d日 dddd</translation>
    </message>
    <message>
        <source>Built today, %1</source>
        <translation>今天构建，%1</translation>
    </message>
    <message>
        <source>Built yesterday, %1</source>
        <translation>昨天构建，%1</translation>
    </message>
    <message>
        <source>Built on %1, %2 days ago</source>
        <translation>构建于 %1，%2 天前</translation>
    </message>
    <message numerus="yes">
        <source>Built on %1, %n days ago</source>
        <translation>
            <numerusform>构建于 %1，%n 天前</numerusform>
        </translation>
    </message>
</context>
</TS>
