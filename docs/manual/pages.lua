-- A chapter marked {.new-page} starts on a new page in the word-processor document, so that a
-- long table is not parted from its heading and header row at the foot of the page before
-- (RTF repeats no header row). Other formats have no pages and keep the chapter as it is.
function Header(header)
  if FORMAT == "rtf" and header.classes:includes("new-page") then
    return {pandoc.RawBlock("rtf", "\\page"), header}
  end
  return nil
end
