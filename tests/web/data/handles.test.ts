import { describe, expect, it } from 'vitest';
import { nameFromHandle, normaliseHandle, parseStoreAddress, storeTypeOfCategory } from '../../../web/data/handles';

describe('store handles', () => {
  it.each([
    ['  HTTPS://Spring-Garden.myshopify.com/admin  ', 'spring-garden'],
    ['spring-garden.myshopify.com', 'spring-garden'],
    ['https://admin.shopify.com/store/spring-garden/products', 'spring-garden'],
    ['admin.shopify.com/store/abc?x=1', 'abc'],
    ['spring-garden', 'spring-garden'],
    ['7even', '7even'],
    ['-garden', null],
    ['spring garden', null],
    ['spring.garden', null],
    ['spring-garden.myshopify.comx', null],
    ['admin.shopify.com/store/', null],
    ['', null],
  ])('parseStoreAddress(%j) = %j', (text, want) => {
    expect(parseStoreAddress(text)).toBe(want);
  });

  it.each([
    [' Spring-Garden.MyShopify.com ', 'spring-garden'],
    ['shop', 'shop'],
    ['odd name!', 'odd name!'],
  ])('normaliseHandle(%j)', (text, want) => {
    expect(normaliseHandle(text)).toBe(want);
  });

  it.each([
    ['spring-garden', 'Spring Garden'],
    ['a--b-', 'A B'],
    ['---', '---'],
  ])('nameFromHandle(%j)', (h, want) => {
    expect(nameFromHandle(h)).toBe(want);
  });

  it('maps categories in any case', () => {
    expect(storeTypeOfCategory('Fashion_Apparel')).toBe('fashion');
    expect(storeTypeOfCategory('automotive')).toBe('auto');
    expect(storeTypeOfCategory('pets')).toBeUndefined();
    expect(storeTypeOfCategory('constructor')).toBeUndefined();
  });
});
